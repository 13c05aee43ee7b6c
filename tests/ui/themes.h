// The desktop themes people run, light, dark and high-contrast, as the
// palettes Qt's platform themes give (read off Qt 6.4 under Xvfb: its GTK 3
// theme with Adwaita and Adwaita:dark, its KDE theme with Breeze's and
// Breeze Dark's kdeglobals colours, and a white-on-black scheme).
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace themes {

// The members are bare pointers to the string literals in kThemes, so copying a Theme copies only
// four pointers and the text lives as long as the program. The order of Groups is a contract with
// PaletteOf, which reads index 0 as Active, 1 as Disabled and 2 as Inactive; strings put in
// another order would still parse, but colour the wrong group.
struct Theme {
  // PrintTo writes just this. GoogleTest finds that overload through the namespace of Theme, so a
  // failing test with a Theme parameter shows the theme's name rather than the raw bytes of the
  // struct.
  const char* Name;
  // "Role=#rrggbb ..." for the Active, Disabled and Inactive groups.
  const char* Groups[3];
};

// clang-format off
inline const Theme kThemes[] = {
    {"Qt default / Adwaita", {
        "WindowText=#000000 Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#9f9f9f Mid=#b8b8b8 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#ffffff Window=#efefef Shadow=#767676 Highlight=#308cc6 HighlightedText=#ffffff",
        "WindowText=#bebebe Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#bebebe Mid=#b8b8b8 Text=#bebebe BrightText=#ffffff ButtonText=#bebebe Base=#efefef Window=#efefef Shadow=#b1b1b1 Highlight=#919191 HighlightedText=#ffffff",
        "WindowText=#000000 Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#9f9f9f Mid=#b8b8b8 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#ffffff Window=#efefef Shadow=#767676 Highlight=#308cc6 HighlightedText=#ffffff"}},
    {"Adwaita:dark", {
        "WindowText=#f0f0f0 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#212121 Mid=#262626 Text=#f0f0f0 BrightText=#4b4b4b ButtonText=#f0f0f0 Base=#242424 Window=#323232 Shadow=#191919 Highlight=#308cc6 HighlightedText=#f0f0f0",
        "WindowText=#828282 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#bebebe Mid=#262626 Text=#828282 BrightText=#4b4b4b ButtonText=#828282 Base=#323232 Window=#323232 Shadow=#252525 Highlight=#919191 HighlightedText=#f0f0f0",
        "WindowText=#f0f0f0 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#212121 Mid=#262626 Text=#f0f0f0 BrightText=#4b4b4b ButtonText=#f0f0f0 Base=#242424 Window=#323232 Shadow=#191919 Highlight=#308cc6 HighlightedText=#f0f0f0"}},
    {"Breeze", {
        "WindowText=#232629 Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#232629 BrightText=#ffffff ButtonText=#232629 Base=#ffffff Window=#eff0f1 Shadow=#767676 Highlight=#3daee9 HighlightedText=#ffffff",
        "WindowText=#7e7e7e Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#7e7e7e BrightText=#ffffff ButtonText=#7e7e7e Base=#fcfcfc Window=#fcfcfc Shadow=#b1b1b1 Highlight=#a8a8a8 HighlightedText=#ffffff",
        "WindowText=#232629 Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#232629 BrightText=#ffffff ButtonText=#232629 Base=#ffffff Window=#eff0f1 Shadow=#767676 Highlight=#3daee9 HighlightedText=#ffffff"}},
    {"Breeze Dark", {
        "WindowText=#fcfcfc Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#fcfcfc BrightText=#ffffff ButtonText=#fcfcfc Base=#141618 Window=#202326 Shadow=#767676 Highlight=#3daee9 HighlightedText=#fcfcfc",
        "WindowText=#525860 Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#525860 BrightText=#ffffff ButtonText=#525860 Base=#292c30 Window=#292c30 Shadow=#b1b1b1 Highlight=#373b40 HighlightedText=#1f2124",
        "WindowText=#fcfcfc Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#fcfcfc BrightText=#ffffff ButtonText=#fcfcfc Base=#141618 Window=#202326 Shadow=#767676 Highlight=#3daee9 HighlightedText=#fcfcfc"}},
    {"white on black", {
        "WindowText=#ffffff Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#ffffff BrightText=#ffffff ButtonText=#ffffff Base=#000000 Window=#000000 Shadow=#767676 Highlight=#000000 HighlightedText=#ffffff",
        "WindowText=#000000 Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#000000 Window=#000000 Shadow=#b1b1b1 Highlight=#000000 HighlightedText=#000000",
        "WindowText=#ffffff Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#ffffff BrightText=#ffffff ButtonText=#ffffff Base=#000000 Window=#000000 Shadow=#767676 Highlight=#000000 HighlightedText=#ffffff"}},
};
// clang-format on

inline void PrintTo(const Theme& theme, std::ostream* out) { *out << theme.Name; }

// Builds the palette by splitting each group's string into words and each word at its '='. With 14
// roles in each of three groups, a theme from kThemes makes 42 setColor calls. Roles that the
// strings don't name, such as Link or AlternateBase, are not set here.
inline QPalette PaletteOf(const Theme& theme) {
  // Made once, on the first call, and shared by later ones. The keys must match the words in the
  // theme strings exactly, case included, so a role newly added to a string needs an entry here
  // too.
  static const std::map<std::string, QPalette::ColorRole> roles{
      {"WindowText", QPalette::WindowText},
      {"Button", QPalette::Button},
      {"Light", QPalette::Light},
      {"Midlight", QPalette::Midlight},
      {"Dark", QPalette::Dark},
      {"Mid", QPalette::Mid},
      {"Text", QPalette::Text},
      {"BrightText", QPalette::BrightText},
      {"ButtonText", QPalette::ButtonText},
      {"Base", QPalette::Base},
      {"Window", QPalette::Window},
      {"Shadow", QPalette::Shadow},
      {"Highlight", QPalette::Highlight},
      {"HighlightedText", QPalette::HighlightedText}};
  // Runs parallel to Theme::Groups: the same index g picks the string and the group that its
  // colours go to.
  const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
  QPalette palette;
  for (int g = 0; g < 3; ++g) {
    std::istringstream entries(theme.Groups[g]);
    std::string entry;
    // Extraction splits on any run of whitespace, so the spacing and order of the entries don't
    // matter, but an entry can't contain a space. If a role came twice in one string, the later
    // colour would win. An empty string would give no pass and leave its group as it was.
    while (entries >> entry) {
      const auto equals = entry.find('=');
      // For "Button=#efefef" the '=' is at index 6, so the role looked up is "Button" and the
      // colour text is "#efefef", with its '#', which QColor needs to read it as hex. at() throws
      // std::out_of_range for an unknown role, so a misspelt name stops the test instead of being
      // passed over. A malformed colour doesn't throw: QColor just becomes invalid.
      palette.setColor(groups[g], roles.at(entry.substr(0, equals)),
                       QColor(QString::fromStdString(entry.substr(equals + 1))));
    }
  }
  return palette;
}

}  // namespace themes
