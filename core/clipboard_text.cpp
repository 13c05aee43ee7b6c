// Clipboard texts. A pasted text comes from anywhere (a browser, a
// spreadsheet, a terminal), so it is read strictly: one number and nothing
// else, or nothing at all. Its value comes from TextToNumber, so a pasted
// text means what the same text typed on the display would.
#include "core/clipboard_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "core/number_text.h"

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at text[i] and moves i past it. Overlong forms,
// surrogates, values beyond U+10FFFF and cut sequences are malformed.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t c = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kMalformed;
  }
  for (; more > 0; --more) {
    if (i >= text.size()) return kMalformed;
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return kMalformed;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kMalformed;
  return c;
}

// The ASCII character a code point counts as in a number, ' ' for every
// blank, 0 for anything a number never holds. Beyond ASCII: the full-width
// forms of the number's characters and the spaces, which NFKC folds to
// ASCII, and the minus sign U+2212, which it leaves alone.
char NumberCharOf(char32_t c) {
  if (c == 0 || c == kMalformed) return 0;
  if (c < 0x80) {
    const char a = static_cast<char>(c);
    return a == '\t' || a == '\n' || a == '\v' || a == '\f' || a == '\r' ? ' ' : a;
  }
  if (c >= 0xFF10 && c <= 0xFF19) return static_cast<char>('0' + (c - 0xFF10));
  if (c >= 0x2000 && c <= 0x200A) return ' ';  // en quad to hair space
  switch (c) {
    case 0xFF0B: return '+';
    case 0xFF0D:
    case 0x2212: return '-';
    case 0xFF0E: return '.';
    case 0xFF0C: return ',';
    case 0xFF45: return 'e';
    case 0xFF25: return 'E';
    case 0x00A0:              // no-break space
    case 0x202F:              // narrow no-break space
    case 0x205F:              // medium mathematical space
    case 0x3000: return ' ';  // ideographic space
    default: return 0;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number's text in ASCII without its separators, or "" when `s` (blanks
// trimmed) is no number of the accepted shape.
std::string PlainNumberText(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) out += s[i++];

  // Integer digits; with any "," they must be grouped in threes from a first
  // group of one to three digits. A first group of "0" is no grouping but a
  // decimal comma ("0,125"): refused like "1,5".
  std::size_t group = 0, mantissaDigits = 0;
  bool grouped = false;
  const std::size_t intBegin = i;
  for (; i < n && (IsDigit(s[i]) || s[i] == ','); ++i) {
    if (s[i] == ',') {
      const bool firstOk = grouped || (group >= 1 && group <= 3 && s[intBegin] != '0');
      if (!firstOk || (grouped && group != 3)) return {};
      grouped = true;
      group = 0;
      continue;
    }
    out += s[i];
    ++group;
    ++mantissaDigits;
  }
  if (grouped && group != 3) return {};

  if (i < n && s[i] == '.') {
    out += s[i++];
    for (; i < n && IsDigit(s[i]); ++i, ++mantissaDigits) out += s[i];
  }
  if (mantissaDigits == 0) return {};

  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    out += s[i++];
    if (i < n && (s[i] == '+' || s[i] == '-')) out += s[i++];
    const std::size_t expBegin = i;
    for (; i < n && IsDigit(s[i]); ++i) out += s[i];
    if (i == expBegin) return {};
  }
  if (i != n) return {};
  return out;
}

}  // namespace

std::optional<std::string> CopiedText(std::string_view mainText) {
  if (!mainText.empty() && mainText.back() == '.') mainText.remove_suffix(1);
  for (char c : mainText) {
    if (IsDigit(c)) return std::string(mainText);
  }
  return std::nullopt;
}

std::optional<double> PastedNumber(std::string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = NumberCharOf(NextCodePoint(text, i));
    if (c == 0) return std::nullopt;
    ascii += c;
  }
  const std::size_t first = ascii.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = ascii.find_last_not_of(' ');
  const std::string plain = PlainNumberText(std::string_view(ascii).substr(first, last - first + 1));
  if (plain.empty()) return std::nullopt;

  try {
    const double value = TextToNumber(plain);
    // The display shows the value's text, which every later command reads
    // back: a value whose text does not read back would be lost at the next
    // key (the four largest doubles).
    if (!std::isfinite(value)) return std::nullopt;
    TextToNumber(NumberToText(value));
    return value;
  } catch (const ConvertError&) {
  } catch (const OverflowError&) {
  }
  return std::nullopt;
}
