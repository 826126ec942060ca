// The about panel's three links: the fixed addresses the program opens and the captions that
// show them, kept together so no other place spells an address.
#pragma once

#include <array>

#include "object_names.h"

namespace figcalc::ui {

struct AboutLink {
    const char* label;    // the link label's object name
    const char* caption;  // what the label shows
    const char* address;  // what the desktop is asked to open
};

inline constexpr std::array<AboutLink, 3> kAboutLinks = {{
    {object_names::kClanLink, "Visit the Stonecairn Clan Website here",
     "https://stonecairn-clan.example/"},
    {object_names::kWebLink, "www.embervale.example", "https://www.embervale.example/"},
    {object_names::kMailLink, "figcalc@embervale.example", "mailto:figcalc@embervale.example"},
}};

// The maker's web site and mail address, which the command line's help names too.
inline constexpr const AboutLink& kMakerWebsite = kAboutLinks[1];
inline constexpr const AboutLink& kMakerMail = kAboutLinks[2];

}  // namespace figcalc::ui
