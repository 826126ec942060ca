// How what the program did not write itself (a field of a figure text, a file's name) and how
// sizes stand in its messages: readable, and safe to print on a terminal. A figure text or a
// name may hold any bytes; a message holds none that a terminal would act on or could not
// show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace figcalc {

// The bytes as a message shows them: UTF-8 characters as they are, but a control character
// (C0, DEL, C1) and each byte that is not UTF-8 as an escape of its bytes, "\x00".
std::string ShownBytes(std::string_view bytes);

// A size as a person reads it: "1 byte", "800 bytes", "64 KiB", "1.5 MiB", "2 GiB" (binary
// units, one decimal at most, cut rather than rounded up, so that "more than 1 GiB" stays true).
std::string SizeText(std::uint64_t bytes);

}  // namespace figcalc
