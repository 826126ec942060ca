#include "cell_text_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace figcalc::ui {
namespace {

// As many pictures of other texts as a figure's option entries need on their backgrounds,
// several times over.
constexpr std::size_t kMostPictures = 512;
// Strips for each weight in black, white and the desktop's text colour on each background of
// the heat map, with room to spare.
constexpr std::size_t kMostStrips = 64;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies the pixels of `part` of `source` to `target` with its top left at `at`, as far as
// they fall within `within` (which lies within `target`). Both pictures are
// QImage::Format_RGB32; a glyph is a few pixels a row, copied as a loop the compiler unrolls
// rather than through a call for each row.
void CopyPixels(uchar* target, qsizetype targetStride, const QRect& within, const QImage& source,
                const QRect& part, const QPoint& at) {
    const QRect placed = QRect(at, part.size()).intersected(within);
    if (placed.isEmpty()) return;
    const qsizetype sourceStride = source.bytesPerLine();
    const uchar* from = source.constBits() + (part.top() + placed.top() - at.y()) * sourceStride +
                        (part.left() + placed.left() - at.x()) * 4;
    uchar* to = target + placed.top() * targetStride + placed.left() * 4;
    const int width = placed.width();
    for (int y = 0; y < placed.height(); ++y, from += sourceStride, to += targetStride) {
        std::copy_n(reinterpret_cast<const QRgb*>(from), width, reinterpret_cast<QRgb*>(to));
    }
}

// Copies a glyph's slot, `kPixels` wide, a row at a time: a copy of a size known when
// compiling is two or four moves, where one of any size is a call (a glyph took 300
// instructions so, 80 this way).
template <int kPixels>
void CopySlot(uchar* to, qsizetype toStride, const uchar* from, qsizetype fromStride, int rows) {
    for (int y = 0; y < rows; ++y, to += toStride, from += fromStride)
        std::memcpy(to, from, kPixels * 4);
}

using SlotCopy = void (*)(uchar*, qsizetype, const uchar*, qsizetype, int);
constexpr std::array<SlotCopy, 8> kSlotCopies = {
    CopySlot<4>,  CopySlot<8>,  CopySlot<12>, CopySlot<16>,
    CopySlot<20>, CopySlot<24>, CopySlot<28>, CopySlot<32>,
};

}  // namespace

CellTextPainter::CellTextPainter(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {
    glyphOf_.fill(-1);
    for (std::size_t k = 0; k < kNumberCharacters.size(); ++k)
        glyphOf_[static_cast<unsigned char>(kNumberCharacters[k])] = static_cast<std::int8_t>(k);
    if (decimalSeparator_.size() == 1)
        glyphOf_[static_cast<unsigned char>(decimalSeparator_[0])] = kGlyphs - 1;
}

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
    const qreal height = std::max(regular.height(), bold.height());
    height_ = static_cast<int>(std::ceil(height * ratio_));
    margin_ = static_cast<int>(std::ceil(height * ratio_ / 4));
    for (Boxes* boxes : {&boxes_, &boldBoxes_}) {
        const QFontMetricsF& metrics = boxes == &boxes_ ? regular : bold;
        int widest = 0;
        for (std::size_t k = 0; k < kGlyphs; ++k) {
            boxes->width[k] =
                static_cast<int>(std::lround(metrics.horizontalAdvance(GlyphText(k)) * ratio_));
            widest = std::max(widest, boxes->width[k]);
        }
        // Every glyph in a slot of the same width, a multiple of four pixels, the rest of the
        // slot background: a glyph is copied with its whole slot, and the glyph after it, or
        // the line's own background, covers what the slot adds.
        boxes->slot = (widest + 3) / 4 * 4;
        for (std::size_t k = 0; k < kGlyphs; ++k)
            boxes->left[k] = static_cast<int>(k) * boxes->slot;
    }
    strips_.clear();
    pictures_.clear();
    widths_.clear();
}

QString CellTextPainter::GlyphText(std::size_t glyph) const {
    return glyph < kNumberCharacters.size() ? QString(QLatin1Char(kNumberCharacters[glyph]))
                                            : FromUtf8(decimalSeparator_);
}

bool CellTextPainter::Glyphs(std::string_view text, std::vector<std::size_t>& glyphs) const {
    glyphs.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        // A character a byte by the table; a separator of several bytes by its text.
        if (const int glyph = glyphOf_[static_cast<unsigned char>(text[at])]; glyph >= 0) {
            glyphs.push_back(static_cast<std::size_t>(glyph));
            ++at;
        } else if (!decimalSeparator_.empty() && text.substr(at).starts_with(decimalSeparator_)) {
            glyphs.push_back(kGlyphs - 1);
            at += decimalSeparator_.size();
        } else {
            return false;
        }
    }
    return true;
}

int CellTextPainter::DeviceWidth(const std::vector<std::size_t>& glyphs, bool bold) const {
    int width = 0;
    for (std::size_t glyph : glyphs)
        width += BoxesOf(bold).width[glyph];
    return width;
}

qreal CellTextPainter::Width(std::string_view text, bool bold) {
    if (!Glyphs(text, glyphs_)) return OtherWidth(text, bold);
    return DeviceWidth(glyphs_, bold) / ratio_;
}

qreal CellTextPainter::OtherWidth(std::string_view text, bool bold) {
    key_.assign(text).push_back(bold ? '\1' : '\0');
    if (const auto found = widths_.find(key_); found != widths_.end()) return found->second;
    if (widths_.size() >= kMostPictures) widths_.clear();
    const qreal width = QFontMetricsF(FontOf(bold)).horizontalAdvance(FromUtf8(text));
    widths_.emplace(key_, width);
    return width;
}

void CellTextPainter::Write(QImage& target, const QRect& line, std::string_view text, QRgb fore,
                            QRgb back, bool bold, Qt::Alignment align) {
    if (text.empty()) return;
    const auto left = [&line, align](int width) {
        if (align & Qt::AlignLeft) return line.left();
        if (align & Qt::AlignRight) return line.right() + 1 - width;
        return line.left() + (line.width() - width) / 2;
    };
    const int top = line.top() + (line.height() - height_) / 2;
    const QRect within = line.intersected(target.rect());
    uchar* pixels = target.bits();
    const qsizetype stride = target.bytesPerLine();
    if (!Glyphs(text, glyphs_)) {
        const Picture& picture = PictureOf(text, fore, back, bold);
        CopyPixels(pixels, stride, within, picture.image, picture.image.rect(),
                   QPoint(left(picture.width) - margin_, top));
        return;
    }
    const Strip& strip = StripFor(fore, back, bold);
    const Boxes& boxes = BoxesOf(bold);
    const int width = DeviceWidth(glyphs_, bold);
    int x = left(width);
    const std::size_t copy = static_cast<std::size_t>(boxes.slot / 4) - 1;
    const bool whole = copy < kSlotCopies.size() && within.contains(QRect(x, top, width, height_));
    uchar* to = pixels + top * stride;
    const qsizetype fromStride = strip.image.bytesPerLine();
    for (std::size_t k = 0; k < glyphs_.size(); ++k) {
        const std::size_t glyph = glyphs_[k];
        if (whole && k + 1 < glyphs_.size()) {
            // With its whole slot, which the next glyph covers again.
            kSlotCopies[copy](to + x * 4, stride, strip.image.constBits() + boxes.left[glyph] * 4,
                              fromStride, height_);
        } else {
            // The last alone, so that nothing is written past the text; and near the line's
            // edge, as far as the line goes.
            CopyPixels(pixels, stride, within, strip.image,
                       QRect(boxes.left[glyph], 0, boxes.width[glyph], height_), QPoint(x, top));
        }
        x += boxes.width[glyph];
    }
}

const CellTextPainter::Strip& CellTextPainter::StripFor(QRgb fore, QRgb back, bool bold) {
    for (const Strip& strip : strips_) {
        if (strip.bold == bold && strip.fore == fore && strip.back == back) return strip;
    }
    if (strips_.size() >= kMostStrips) strips_.clear();
    strips_.push_back(MakeStrip(fore, back, bold));
    return strips_.back();
}

CellTextPainter::Strip CellTextPainter::MakeStrip(QRgb fore, QRgb back, bool bold) const {
    Strip strip{bold, fore, back, {}};
    const Boxes& boxes = BoxesOf(bold);
    strip.image = QImage(static_cast<int>(kGlyphs) * boxes.slot, height_, QImage::Format_RGB32);
    strip.image.fill(back);
    strip.image.setDevicePixelRatio(ratio_);
    QPainter painter(&strip.image);
    painter.setFont(FontOf(bold));
    painter.setPen(QColor::fromRgb(fore));
    for (std::size_t k = 0; k < kGlyphs; ++k)
        painter.drawText(QPointF(boxes.left[k] / ratio_, ascent_), GlyphText(k));
    return strip;
}

const CellTextPainter::Picture& CellTextPainter::PictureOf(std::string_view text, QRgb fore,
                                                           QRgb back, bool bold) {
    key_.assign(text).push_back(bold ? '\1' : '\0');
    key_.append(reinterpret_cast<const char*>(&fore), sizeof fore);
    key_.append(reinterpret_cast<const char*>(&back), sizeof back);
    if (const auto found = pictures_.find(key_); found != pictures_.end()) return found->second;
    if (pictures_.size() >= kMostPictures) pictures_.clear();
    std::string key = key_;
    Picture picture;
    picture.width = static_cast<int>(std::ceil(OtherWidth(text, bold) * ratio_));
    picture.image = QImage(picture.width + 2 * margin_, height_, QImage::Format_RGB32);
    picture.image.fill(back);
    picture.image.setDevicePixelRatio(ratio_);
    QPainter painter(&picture.image);
    painter.setFont(FontOf(bold));
    painter.setPen(QColor::fromRgb(fore));
    painter.drawText(QPointF(margin_ / ratio_, ascent_), FromUtf8(text));
    painter.end();
    return pictures_.emplace(std::move(key), std::move(picture)).first->second;
}

}  // namespace figcalc::ui
