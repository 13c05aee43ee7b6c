// Numbers in and out through the clipboard: the text Copy puts there, and
// the one number Paste takes from a clipboard's text. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The main display's text as it is copied: as shown, with only a trailing
// "." dropped ("12." gives "12"). Nothing when the display shows no digit
// (".", or "-" after backspace on "-5").
std::optional<std::string> CopiedText(std::string_view mainText);

// The number a pasted text holds, or nothing when it holds anything else.
// Blanks around it; one sign "+", "-" or U+2212; digits with "," only
// between groups of exactly three; at most one "."; an exponent "E"/"e"
// with an optional sign and digits. Full-width digits, signs, point, comma
// and "e" count as their ASCII forms. The value is the one TextToNumber
// gives the text, and must be a number the display can show and read back:
// beyond the double range, or among the four largest doubles, it is refused.
std::optional<double> PastedNumber(std::string_view text);
