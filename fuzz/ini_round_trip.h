// The placement file's round trip, shared by the fuzz target and the corpus
// replay in the widget tests: any bytes stored as the file are read, the
// placement keys are set as a save at close sets them, the document is
// written back through the INI layer and read again. Every byte the program
// does not touch must survive, and every value must read back as before, or
// as set.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/ini_file.h"

namespace ini_round_trip {

inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

inline std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::size_t kMaxNames = 16;  // each is looked up before and after the save

// Adds to names the section and key names the text seems to hold, by a loose
// scan of its lines; the reader itself is the judge of what they hold.
inline void AddNamesIn(std::string_view text, std::vector<std::pair<std::string, std::string>>& names) {
  std::string section;
  for (std::size_t found = 0; !text.empty() && found < kMaxNames;) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) section = TrimBlanks(line.substr(1, close - 1));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      names.emplace_back(section, TrimBlanks(line.substr(0, eq)));
      ++found;
    }
  }
}

inline bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  return (::close(fd) == 0) && ok;
}

// Stores input at path (a scratch file), runs the round trip and returns
// what went wrong, or an empty text when nothing did. With an empty path
// the text goes through the document alone, without the file.
inline std::string Fault(std::string_view input, const std::filesystem::path& path) {
  if (!path.empty() && !WriteBytes(path, input)) return "cannot store the input at " + path.string();
  const IniFile file(path);
  auto read = [&] { return path.empty() ? IniDocument::Parse(input) : file.Read(); };
  IniDocument doc = read();
  if (doc.Text() != input) return "reading and rewriting the text changed it";

  // The keys a save at close sets, with values and a screen size that vary
  // with the input.
  const std::uint8_t seed = input.empty() ? 0 : std::uint8_t(input[input.size() / 2]);
  const std::string section = seed & 1 ? "TForm5" : "tform5";
  const std::string suffix = "(" + std::to_string(640 + seed) + "x" + std::to_string(480 + seed) + ")";
  const std::string rect = std::to_string(seed) + ",2,3," + std::to_string(-int(seed));
  const std::vector<std::pair<std::string, std::string>> set = {
      {"Flags", "0"},
      {"ShowCmd", std::to_string(seed % 4)},
      {"PixelsPerInch", "96"},
      {"MinMaxPos" + suffix, "-1,-1,-1,-1"},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"NormPos" + suffix, rect},
      {"NormPos", rect},
      {"Visible", seed & 2 ? "1" : ""},
  };
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(kMaxNames + set.size());
  AddNamesIn(input, names);
  for (const auto& [key, value] : set) names.emplace_back(section, key);

  std::vector<std::optional<std::string>> expected;
  expected.reserve(names.size());
  for (const auto& [s, k] : names) {
    std::optional<std::string> value = doc.Get(s, k);
    if (SameName(s, section)) {
      for (const auto& [key, v] : set)
        if (SameName(k, key)) value = v;
    }
    expected.push_back(std::move(value));
  }

  for (const auto& [key, value] : set) doc.Set(section, key, value);
  const std::string written = doc.Text();
  if (path.empty()) {
    input = written;
  } else {
    // As the profile calls do it: the file read again, the keys set, the
    // file replaced.
    file.WriteStrings(section, set);
  }
  const IniDocument back = read();
  if (back.Text() != written) return "the written file differs from the document";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& [s, k] = names[i];
    // One value also through the single-call reader (each call reads the file).
    if (!path.empty() && i + 1 == names.size() && file.ReadString(s, k, "\n") != expected[i].value_or("\n"))
      return "[" + s + "] " + k + " reads back otherwise from the file";
    if (back.Get(s, k) != expected[i])
      return "[" + s + "] " + k + " reads back as \"" + back.Get(s, k, "(none)") + "\", expected \"" +
             expected[i].value_or("(none)") + "\"";
  }
  return {};
}

}  // namespace ini_round_trip
