#pragma once
// Where a text's bytes go as they arrive from another program, so that they can be decoded on
// the way and no copy of them is kept. The X11 fetch writes to it and the clipboard's decoders
// take it: neither needs the other's header.

#include <cstddef>
#include <string_view>

namespace figcalc::ui {

// How the bytes of a text are to be read: the owner names the form it sends in.
enum class TextEncoding { Utf8, Latin1 };

class TextSink {
  public:
    virtual ~TextSink() = default;
    // The text to come is in `encoding`; anything appended before is forgotten.
    virtual void Start(TextEncoding encoding) = 0;
    // Room for at least `bytes` more bytes; may throw std::bad_alloc.
    virtual void Reserve(std::size_t bytes) = 0;
    // The text's next bytes; may throw std::bad_alloc.
    virtual void Append(std::string_view bytes) = 0;
    // Forgets and frees what was appended: the text is not taken.
    virtual void Discard() = 0;
};

}  // namespace figcalc::ui
