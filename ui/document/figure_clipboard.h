// The figure on the clipboard, as figure text: what Copy Figure offers and Paste Figure reads.
#pragma once

#include <string>
#include <variant>

#include "clipboard_text.h"
#include "figure_record.h"

class QClipboard;

namespace figcalc::ui {

// Offers `figure` as figure text, both as plain text and as tab-separated values (editors and
// forums take the one, spreadsheets the other).
void CopyFigureText(const FigureRecord& figure, QClipboard& clipboard);

// The one figure a paste's text holds, or why there is none: the reader's error, naming its
// line and field, that the clipboard holds no text at all, or why its text did not arrive.
// May throw std::bad_alloc.
std::variant<FigureRecord, std::string> FigureInPastedText(const ClipboardText& pasted);

}  // namespace figcalc::ui
