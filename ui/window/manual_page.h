// The program's manual page, for Help > Manual: opened in the desktop's help viewer through a
// man: address, as the desktops' own programs open theirs. It is offered only where it can be
// opened: the page is installed beside the program, and the desktop names an installed program
// for man: addresses (help viewers register themselves for them). Where either is missing the
// Help menu leaves the entry out rather than show one that does nothing.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace figcalc::ui {

// The man: address of the manual page, where the page is installed for the program in
// `programFolder` (the installed tree's bin folder) and the desktop can open the address.
std::optional<QUrl> OpenableManualPage(const QString& programFolder);

// Where the install puts the manual page of the program it puts in `programFolder`.
QString InstalledManualPage(const QString& programFolder);

// Whether the desktop names an installed program for addresses of `scheme` ("man"), looked up
// as xdg-open does: the default and added associations of the mimeapps.list files, then the
// applications' own declarations (mimeinfo.cache, or the desktop files where it is missing),
// in the XDG base directories, the user's first.
bool DesktopOpensScheme(const QString& scheme);

}  // namespace figcalc::ui
