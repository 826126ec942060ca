#pragma once
// A UTF-8 text decoded piece by piece as it arrives, straight into the text's own buffer: no
// copy of the bytes is kept beside the text, and the text is what QString::fromUtf8 makes of
// all the bytes at once.

#include <QString>
#include <QStringDecoder>

#include <array>
#include <cstddef>
#include <string_view>

namespace figcalc::ui {

class Utf8Pieces final {
  public:
    // Room for at least `bytes` more bytes; may throw std::bad_alloc.
    void Reserve(std::size_t bytes);
    // The text's next bytes; may throw std::bad_alloc.
    void Append(std::string_view piece);
    // Forgets and frees what was appended.
    void Discard();
    // The text of every piece so far, without a trailing NUL (as some programs end a text);
    // the pieces start anew.
    QString Take();

  private:
    void Decode(std::string_view complete);

    QString text_;
    // The end of the last piece where it may be the start of a character that the next piece
    // ends: at most 3 bytes, decoded with what follows.
    std::array<char, 8> carried_{};
    std::size_t carriedSize_ = 0;
    bool atStart_ = true;  // nothing decoded yet
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom};
};

}  // namespace figcalc::ui
