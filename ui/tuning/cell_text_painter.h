// Writes the short texts of the tuning tables ("+0.84", "-0.79", "56.66", "Duskmere") into a
// picture of the table, fast enough that the view can follow every keystroke.
//
// The toolkit lays out every text it draws afresh: 3 to 4 us for "+0.47", and the tables hold
// 119 numbers, of which a keystroke changes forty or so; even copying ready glyphs through the
// painter costs 1,200 instructions a glyph, most of it the painter's own bookkeeping. The
// numbers are made of a dozen characters (digits, signs, the slash, the decimal separator),
// so each of those is drawn once by the toolkit into a strip of glyphs per font, colour and
// background, and a number is written by copying its glyphs' pixels from the strip, a row at a
// time (80 instructions a glyph). Digits have no kerning in the fonts a desktop uses and stand
// within their advance, so the text looks as the toolkit would draw it. Any other text (an
// option's entry, which never changes) is drawn by the toolkit once on its background and kept
// as a picture, copied the same way.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QRect;

namespace figcalc::ui {

class CellTextPainter {
  public:
    // `decimalSeparator` is the one the numbers are written with (UTF-8).
    explicit CellTextPainter(std::string decimalSeparator);

    // The font the texts are drawn in, on a device of `devicePixelRatio`; a change of either
    // draws the glyphs anew.
    void Prepare(const QFont& font, qreal devicePixelRatio);

    // Writes `text` (UTF-8) into `target` (a picture in QImage::Format_RGB32, in the device's
    // pixels) within `line` (in the same pixels), in `fore` on `back`, which the line is
    // filled with already; centred, or against the line's left or right edge (`align`
    // Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight). What does not fit is cut off.
    void Write(QImage& target, const QRect& line, std::string_view text, QRgb fore, QRgb back,
               bool bold, Qt::Alignment align = Qt::AlignHCenter);

    // The width `text` takes as it is written, in logical pixels.
    qreal Width(std::string_view text, bool bold);

    // The characters a number is drawn from, the decimal separator besides.
    static constexpr std::string_view kNumberCharacters = "0123456789+-/ ";

  private:
    static constexpr std::size_t kGlyphs = kNumberCharacters.size() + 1;  // the separator last
    // The glyphs' places in a strip, in whole pixels of the device: each glyph stands at the
    // start of a slot of its own, `width` its advance.
    struct Boxes {
        std::array<int, kGlyphs> left{};
        std::array<int, kGlyphs> width{};
        int slot = 0;
    };
    // One font weight in one colour on one background.
    struct Strip {
        bool bold = false;
        QRgb fore = 0;
        QRgb back = 0;
        QImage image;
    };
    // A text drawn whole on its background, `margin` device pixels of background either side.
    struct Picture {
        QImage image;
        int width = 0;  // of the text, in device pixels
    };

    // The glyphs of `text` in order; false when a character has none.
    bool Glyphs(std::string_view text, std::vector<std::size_t>& glyphs) const;
    QString GlyphText(std::size_t glyph) const;
    const Boxes& BoxesOf(bool bold) const { return bold ? boldBoxes_ : boxes_; }
    int DeviceWidth(const std::vector<std::size_t>& glyphs, bool bold) const;
    const Strip& StripFor(QRgb fore, QRgb back, bool bold);
    Strip MakeStrip(QRgb fore, QRgb back, bool bold) const;
    const Picture& PictureOf(std::string_view text, QRgb fore, QRgb back, bool bold);
    qreal OtherWidth(std::string_view text, bool bold);
    const QFont& FontOf(bool bold) const { return bold ? bold_ : regular_; }

    std::string decimalSeparator_;
    QFont regular_;
    QFont bold_;
    qreal ratio_ = 0;
    qreal ascent_ = 0;
    int height_ = 0;  // of a strip or picture, in device pixels
    int margin_ = 0;  // in device pixels
    Boxes boxes_;
    Boxes boldBoxes_;
    std::vector<Strip> strips_;
    // Pictures of the other texts, by text, weight and colours, and their widths by text and
    // weight. They are the option entries' names, a few dozen; should a figure bring more
    // (the lists are bounded), they start again.
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, qreal> widths_;
    // The glyph of each byte a number is written with, -1 for none.
    std::array<std::int8_t, 256> glyphOf_{};
    std::vector<std::size_t> glyphs_;  // the glyphs of the text being written, kept for its room
    std::string key_;                  // likewise the key of a look-up
};

}  // namespace figcalc::ui
