#pragma once
// What a paste takes from the clipboard or the selection: the text, read so that a text too
// large for the memory left leaves nothing of itself behind.

#include <QClipboard>
#include <QString>

#include <optional>

namespace figcalc::ui {

// The text that a paste from the clipboard `mode` inserts; none where the program holding it
// stopped answering or went away (an empty text is a text, and replaces a selection). Throws
// std::bad_alloc where it does not fit in the memory left; every byte of the transfer is freed
// by then.
std::optional<QString> ClipboardText(QClipboard::Mode mode);

// Whether the text of the clipboard `mode` comes from another program over the display's
// connection, where only its whole transfer would tell it empty. Headless platforms keep every
// text in this program.
bool ClipboardTextFromAnotherProgram(QClipboard::Mode mode);

// Gives the memory that a refused paste freed back to the system. A transfer arrives in
// pieces, which the C library keeps for later use whatever their total; given back, the
// program is as large as before the paste.
void GiveBackFreedMemory();

}  // namespace figcalc::ui
