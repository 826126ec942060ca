#pragma once
// Where a text's bytes go as they arrive from another program, so that they can be decoded on
// the way and no copy of them is kept. The fetch writes to it, the decoder is one: neither
// needs the other's header.

#include <cstddef>
#include <string_view>

namespace figcalc::ui {

class TextSink {
  public:
    virtual ~TextSink() = default;
    // Room for at least `bytes` more bytes; may throw std::bad_alloc.
    virtual void Reserve(std::size_t bytes) = 0;
    // The text's next bytes; may throw std::bad_alloc.
    virtual void Append(std::string_view bytes) = 0;
    // Forgets and frees what was appended: the text is not taken.
    virtual void Discard() = 0;
};

}  // namespace figcalc::ui
