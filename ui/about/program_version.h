// The program's version: the package's number, which the build takes from the project, and
// the version and build that the about panel shows.
#pragma once

namespace figcalc::ui {

inline constexpr const char* kPackageVersion = FIGCALC_VERSION;
inline constexpr const char* kVersionAndBuild = "Version 1.00 / Build 111302";

}  // namespace figcalc::ui
