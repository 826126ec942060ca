#include "cell_text_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace figcalc::ui {
namespace {

// As many pictures of other texts as a figure's option entries need, several times over.
constexpr std::size_t kMostPictures = 512;
// Strips for each weight in black, white and the desktop's text colour, with room to spare.
constexpr std::size_t kMostStrips = 16;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CellTextPainter::CellTextPainter(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {}

void CellTextPainter::Prepare(const QFont& font, qreal devicePixelRatio) {
    if (ratio_ == devicePixelRatio && regular_ == font) return;
    regular_ = font;
    regular_.setBold(false);
    bold_ = font;
    bold_.setBold(true);
    ratio_ = devicePixelRatio;
    const QFontMetricsF regular(regular_);
    const QFontMetricsF bold(bold_);
    ascent_ = std::max(regular.ascent(), bold.ascent());
    height_ = std::max(regular.height(), bold.height());
    margin_ = std::ceil(height_ / 4);
    for (std::size_t k = 0; k < kGlyphs; ++k) {
        const QString character = k < kNumberCharacters.size()
                                      ? QString(QLatin1Char(kNumberCharacters[k]))
                                      : FromUtf8(decimalSeparator_);
        advances_[k] = regular.horizontalAdvance(character);
        boldAdvances_[k] = bold.horizontalAdvance(character);
    }
    strips_.clear();
    pictures_.clear();
}

bool CellTextPainter::Glyphs(std::string_view text, std::vector<std::size_t>& glyphs) const {
    glyphs.clear();
    while (!text.empty()) {
        if (!decimalSeparator_.empty() && text.starts_with(decimalSeparator_)) {
            glyphs.push_back(kGlyphs - 1);
            text.remove_prefix(decimalSeparator_.size());
            continue;
        }
        const std::size_t glyph = kNumberCharacters.find(text.front());
        if (glyph == std::string_view::npos) return false;
        glyphs.push_back(glyph);
        text.remove_prefix(1);
    }
    return true;
}

qreal CellTextPainter::Width(std::string_view text, bool bold) {
    if (!Glyphs(text, glyphs_))
        return QFontMetricsF(FontOf(bold)).horizontalAdvance(FromUtf8(text));
    const std::array<qreal, kGlyphs>& advances = bold ? boldAdvances_ : advances_;
    qreal width = 0;
    for (std::size_t glyph : glyphs_)
        width += advances[glyph];
    return width;
}

void CellTextPainter::Draw(QPainter& painter, const QRect& line, std::string_view text,
                           const QColor& colour, bool bold, Qt::Alignment align) {
    if (text.empty()) return;
    // Whole pixels of the device, where a copied picture stays as sharp as it was drawn.
    const auto snap = [this](qreal at) { return std::round(at * ratio_) / ratio_; };
    const auto left = [&line, align](qreal width) {
        if (align & Qt::AlignLeft) return static_cast<qreal>(line.x());
        if (align & Qt::AlignRight) return line.x() + line.width() - width;
        return line.x() + (line.width() - width) / 2;
    };
    const qreal top = snap(line.y() + (line.height() - height_) / 2);
    if (!Glyphs(text, glyphs_)) {
        const Picture& picture = PictureOf(text, colour, bold);
        painter.drawImage(QPointF(snap(left(picture.width)) - margin_, top), picture.image);
        return;
    }
    const Strip& strip = StripFor(colour, bold);
    const std::array<qreal, kGlyphs>& advances = bold ? boldAdvances_ : advances_;
    qreal width = 0;
    for (std::size_t glyph : glyphs_)
        width += advances[glyph];
    qreal x = left(width);
    const qreal stripHeight = strip.image.height();
    for (std::size_t glyph : glyphs_) {
        const Glyph& place = strip.glyphs[glyph];
        painter.drawImage(QPointF(snap(x) - margin_, top), strip.image,
                          QRectF(place.x, 0, place.width, stripHeight));
        x += place.advance;
    }
}

CellTextPainter::Strip& CellTextPainter::StripFor(const QColor& colour, bool bold) {
    const QRgb rgb = colour.rgba();
    for (Strip& strip : strips_) {
        if (strip.bold == bold && strip.colour == rgb) return strip;
    }
    if (strips_.size() >= kMostStrips) strips_.clear();
    strips_.push_back(MakeStrip(colour, bold));
    return strips_.back();
}

CellTextPainter::Strip CellTextPainter::MakeStrip(const QColor& colour, bool bold) const {
    Strip strip;
    strip.bold = bold;
    strip.colour = colour.rgba();
    const std::array<qreal, kGlyphs>& advances = bold ? boldAdvances_ : advances_;
    // Each glyph in a box of whole pixels: its advance and the margin either side.
    std::array<int, kGlyphs> boxes{};
    int stripWidth = 0;
    for (std::size_t k = 0; k < kGlyphs; ++k) {
        boxes[k] = static_cast<int>(std::ceil((advances[k] + 2 * margin_) * ratio_));
        stripWidth += boxes[k];
    }
    strip.image = QImage(stripWidth, static_cast<int>(std::ceil(height_ * ratio_)),
                         QImage::Format_ARGB32_Premultiplied);
    strip.image.fill(Qt::transparent);
    strip.image.setDevicePixelRatio(ratio_);
    QPainter painter(&strip.image);
    painter.setFont(FontOf(bold));
    painter.setPen(colour);
    int left = 0;
    for (std::size_t k = 0; k < kGlyphs; ++k) {
        const QString character = k < kNumberCharacters.size()
                                      ? QString(QLatin1Char(kNumberCharacters[k]))
                                      : FromUtf8(decimalSeparator_);
        painter.drawText(QPointF(left / ratio_ + margin_, ascent_), character);
        strip.glyphs[k] = {static_cast<qreal>(left), static_cast<qreal>(boxes[k]), advances[k]};
        left += boxes[k];
    }
    return strip;
}

CellTextPainter::Picture& CellTextPainter::PictureOf(std::string_view text, const QColor& colour,
                                                     bool bold) {
    std::string key(text);
    key.push_back('\0');
    key.push_back(bold ? 'b' : 'r');
    key.append(std::to_string(colour.rgba()));
    if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    if (pictures_.size() >= kMostPictures) pictures_.clear();
    const QString shown = FromUtf8(text);
    Picture picture;
    picture.width = QFontMetricsF(FontOf(bold)).horizontalAdvance(shown);
    picture.image =
        QImage(static_cast<int>(std::ceil((picture.width + 2 * margin_) * ratio_)),
               static_cast<int>(std::ceil(height_ * ratio_)), QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    picture.image.setDevicePixelRatio(ratio_);
    QPainter painter(&picture.image);
    painter.setFont(FontOf(bold));
    painter.setPen(colour);
    painter.drawText(QPointF(margin_, ascent_), shown);
    painter.end();
    return pictures_.emplace(std::move(key), std::move(picture)).first->second;
}

}  // namespace figcalc::ui
