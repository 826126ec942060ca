// The figure on the clipboard, as figure text: what Copy Figure offers and Paste Figure reads.
#pragma once

#include <string>
#include <variant>

#include "figure_record.h"

class QClipboard;

namespace figcalc::ui {

// Spreadsheets take a grid from this type; editors and forums take the plain text.
inline constexpr const char* kTabSeparatedType = "text/tab-separated-values";

// Offers `figure` as figure text, both as plain text and as tab-separated values.
void CopyFigureText(const FigureRecord& figure, QClipboard& clipboard);

// The one figure the clipboard's text holds, or why there is none: the reader's error, naming
// its line and field, or that the clipboard holds no text at all.
std::variant<FigureRecord, std::string> FigureOnClipboard(const QClipboard& clipboard);

}  // namespace figcalc::ui
