#include "utf8_pieces.h"

#include <algorithm>
#include <cstring>

namespace figcalc::ui {
namespace {

constexpr bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// How much of `bytes` ends where a character may end: all, but for a last lead byte of a
// sequence that the bytes after it do not complete. A sequence never runs past the next byte
// that is not a continuation, so decoding the rest with what follows changes nothing.
std::size_t CompleteLength(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (byte < 0x80) return size;
        if (byte >= 0xc0) {
            const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
            return back < length ? size - back : size;
        }
    }
    return size;
}

}  // namespace

void Utf8Pieces::Reserve(std::size_t bytes) {
    // A byte is at most one UTF-16 unit.
    text_.reserve(text_.size() + static_cast<qsizetype>(bytes));
}

void Utf8Pieces::Append(std::string_view piece) {
    if (carriedSize_ > 0) {
        // The carried lead byte needs at most three continuations: once the piece brings a
        // byte that is none, or three, the carried character is over.
        std::size_t joined = 0;
        while (joined < piece.size() && joined < 3 && IsContinuation(piece[joined]))
            ++joined;
        std::memcpy(carried_.data() + carriedSize_, piece.data(), joined);
        const std::string_view head(carried_.data(), carriedSize_ + joined);
        piece.remove_prefix(joined);
        if (piece.empty() && joined < 3) {  // the character may go on in the next piece
            const std::size_t complete = CompleteLength(head);
            Decode(head.substr(0, complete));
            std::memmove(carried_.data(), head.data() + complete, head.size() - complete);
            carriedSize_ = head.size() - complete;
            return;
        }
        Decode(head);
        carriedSize_ = 0;
    }
    const std::size_t complete = CompleteLength(piece);
    Decode(piece.substr(0, complete));
    std::memcpy(carried_.data(), piece.data() + complete, piece.size() - complete);
    carriedSize_ = piece.size() - complete;
}

void Utf8Pieces::Decode(std::string_view complete) {
    // As the toolkit does with a whole text, a byte order mark at its start is left out.
    if (complete.empty()) return;
    if (atStart_ && complete.substr(0, 3) == "\xef\xbb\xbf") complete.remove_prefix(3);
    atStart_ = false;
    if (complete.empty()) return;
    const qsizetype size = text_.size();
    const qsizetype room = size + decoder_.requiredSpace(static_cast<qsizetype>(complete.size()));
    // Grown in place where the C library can (a large buffer's pages are moved, not copied),
    // and by doubling where the owner named no size.
    if (text_.capacity() < room) text_.reserve(std::max(room, 2 * text_.capacity()));
    text_.resize(room);
    const QChar* end = decoder_.appendToBuffer(text_.data() + size, complete);
    text_.resize(end - text_.constData());
}

void Utf8Pieces::Discard() {
    text_ = QString();
    carriedSize_ = 0;
    atStart_ = true;
}

QString Utf8Pieces::Take() {
    Decode({carried_.data(), carriedSize_});
    carriedSize_ = 0;
    atStart_ = true;
    if (text_.endsWith(QChar(u'\0'))) text_.chop(1);
    text_.squeeze();  // a buffer doubled past the text gives its spare pages back
    return std::exchange(text_, QString());
}

}  // namespace figcalc::ui
