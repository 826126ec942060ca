// Draws the short texts of the tuning tables ("+0.84", "-0.79", "56.66", "Duskmere") centred
// in their lines, fast enough that the view can follow every keystroke.
//
// The toolkit lays out every text it draws afresh: 3 to 4 us for "+0.47", and the tables hold
// 119 numbers, of which a keystroke changes forty or so. The numbers are made of a dozen
// characters (digits, signs, the slash, the decimal separator), so each of those is drawn once
// into a strip of glyphs per font and colour, and a number is drawn by copying its glyphs
// from the strip: 0.1 us a glyph. Digits have no kerning in the fonts a desktop uses, so the
// text looks as the toolkit would draw it. Any other text (an option's entry, which never
// changes) is drawn by the toolkit once and kept as a picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRgb>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;
class QRect;

namespace figcalc::ui {

class CellTextPainter {
  public:
    // `decimalSeparator` is the one the numbers are written with (UTF-8).
    explicit CellTextPainter(std::string decimalSeparator);

    // The font the texts are drawn in, on a device of `devicePixelRatio`; a change of either
    // draws the glyphs anew.
    void Prepare(const QFont& font, qreal devicePixelRatio);

    // Draws `text` (UTF-8) in `line`, in `colour`, bold or not: centred, or against the line's
    // left or right edge (`align` Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight).
    void Draw(QPainter& painter, const QRect& line, std::string_view text, const QColor& colour,
              bool bold, Qt::Alignment align = Qt::AlignHCenter);

    // The width `text` takes, in the painter's units.
    qreal Width(std::string_view text, bool bold);

    // The characters a number is drawn from, the decimal separator besides.
    static constexpr std::string_view kNumberCharacters = "0123456789+-/ ";

  private:
    struct Glyph {
        qreal x = 0;      // where its picture starts in the strip, in the strip's pixels
        qreal width = 0;  // of the picture, in the strip's pixels
        qreal advance = 0;
    };
    static constexpr std::size_t kGlyphs = kNumberCharacters.size() + 1;  // the separator last
    // One font weight in one colour.
    struct Strip {
        bool bold = false;
        QRgb colour = 0;
        QImage image;
        std::array<Glyph, kGlyphs> glyphs;
    };
    // A text drawn whole, with its width.
    struct Picture {
        QImage image;
        qreal width = 0;
    };

    // The glyphs of `text` in order; false when a character has none.
    bool Glyphs(std::string_view text, std::vector<std::size_t>& glyphs) const;
    Strip& StripFor(const QColor& colour, bool bold);
    Strip MakeStrip(const QColor& colour, bool bold) const;
    Picture& PictureOf(std::string_view text, const QColor& colour, bool bold);
    const QFont& FontOf(bool bold) const { return bold ? bold_ : regular_; }

    std::string decimalSeparator_;
    QFont regular_;
    QFont bold_;
    qreal ratio_ = 0;
    qreal ascent_ = 0;
    qreal height_ = 0;
    qreal margin_ = 0;  // room either side of a glyph's advance for what stands out of it
    std::array<qreal, kGlyphs> advances_{};
    std::array<qreal, kGlyphs> boldAdvances_{};
    std::vector<Strip> strips_;
    // Pictures of the other texts, by colour, weight and text. They are the option entries'
    // names, a few dozen; should a figure bring more (the list is bounded), it starts again.
    std::unordered_map<std::string, Picture> pictures_;
    std::vector<std::size_t> glyphs_;  // the glyphs of the text being drawn, kept for its room
};

}  // namespace figcalc::ui
