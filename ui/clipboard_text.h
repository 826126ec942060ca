#pragma once
// What a paste takes from the clipboard or the selection: the text, read so that a text too
// large for the memory left leaves nothing of itself behind.

#include <QClipboard>
#include <QString>

namespace figcalc::ui {

// The text that a paste from the clipboard `mode` inserts. Throws std::bad_alloc where it does
// not fit in the memory left; every byte of the transfer is freed by then.
QString ClipboardText(QClipboard::Mode mode);

// Gives the memory that a refused paste freed back to the system. A transfer arrives in
// pieces, which the C library keeps for later use whatever their total; given back, the
// program is as large as before the paste.
void GiveBackFreedMemory();

}  // namespace figcalc::ui
