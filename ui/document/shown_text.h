// Text from outside the program as a message or a title shows it: a file's name, a field of a
// file, the system's reason for a failure. Such text may hold anything: control characters
// (a line feed or an escape in a file name), the marks that turn the direction of the text
// around (which can make "gif.exe" read as "exe.gif"), or bytes that are not UTF-8 at all. Shown
// as they are, they would break the message's lines, drive a terminal or hide what the text
// says; here each of them stands as an escape, and a byte that is not text as the replacement
// character.
#pragma once

#include <QString>
#include <string_view>

namespace figcalc::ui {

// `text` with each control character (C0, DEL and C1), line and paragraph separator, and
// direction mark or override written as an escape: "\n", "\t", "\r", "\x1b", "\u202e".
QString ShownText(const QString& text);

// UTF-8 from outside, as ShownText shows it; a byte that is not UTF-8 shows as U+FFFD.
QString ShownUtf8(std::string_view text);

}  // namespace figcalc::ui
