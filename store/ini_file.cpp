#include "store/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "base/errors.h"
#include "base/read_some.h"
#include "base/replace_file.h"
#include "base/unique_fd.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A placement file is a few hundred bytes; anything this large is not one
// of ours, and reading it whole would only waste memory.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// "\r" counts as blank so that a stray one kept at the end of the last line does not become part
// of a name or value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes outside A-Z must match exactly, so non-ASCII letters in UTF-8 names are case-sensitive.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// "[Name]" (the last "]" closes it, as the profile functions read it).
std::optional<std::string_view> SectionName(std::string_view raw) {
  std::string_view t = Trim(raw);
  if (t.empty() || t.front() != '[') return std::nullopt;
  std::size_t close = t.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  // "[A]b]" gives "A]b" and "[A] x" gives "A". close is at least 1, since t starts with "[", so
  // close - 1 cannot wrap.
  return Trim(t.substr(1, close - 1));
}

struct KeyValue {
  std::string_view name;
  std::string_view value;
};

// Splits at the first "=", so "a=b=c" has the name "a" and the value "b=c". Both views point into
// raw and are good only while that string is unchanged.
std::optional<KeyValue> ParseKeyLine(std::string_view raw) {
  std::string_view t = Trim(raw);
  if (t.empty() || t.front() == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = Trim(t.substr(0, eq));
  if (name.empty()) return std::nullopt;
  return KeyValue{name, Trim(t.substr(eq + 1))};
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// "name=value" as a line of ours, in one allocation.
std::string KeyText(std::string_view name, std::string_view value) {
  std::string text;
  text.reserve(name.size() + 1 + value.size());
  text.append(name).append(1, '=').append(value);
  return text;
}

void CheckName(std::string_view name, std::string_view what) {
  // Lookups compare trimmed names, so a name with blanks around it would never be found again.
  if (name.empty() || HasLineBreak(name) || Trim(name) != name) {
    throw std::invalid_argument("INI " + std::string(what) + " name cannot be stored: " + std::string(name));
  }
}

}  // namespace

IniDocument::Line::Line(std::string text, bool line_crlf) : raw(std::move(text)), crlf(line_crlf) {
  const std::string_view line = raw;
  auto at = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - line.data()); };
  if (auto name = SectionName(line)) {
    kind = Kind::section;
    name_at = at(*name);
    name_size = name->size();
  } else if (auto kv = ParseKeyLine(line)) {
    kind = Kind::key;
    name_at = at(kv->name);
    name_size = kv->name.size();
    value_at = at(kv->value);
    value_size = kv->value.size();
  }
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  if (text.substr(0, kBom.size()) == kBom) {
    doc.bom_ = true;
    text.remove_prefix(kBom.size());
  }
  std::size_t line_count = 0;
  for (std::size_t at = 0; at < text.size(); ++line_count) {
    const std::size_t nl = text.find('\n', at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  // With room for the few lines a save adds, so that adding one does not
  // move every line.
  doc.lines_.reserve(line_count + 16);
  auto add = [&doc](std::string_view raw, bool crlf) {
    doc.lines_.emplace_back(std::string(raw), crlf);
    if (doc.lines_.back().kind == Line::Kind::section) doc.sections_.push_back(doc.lines_.size() - 1);
  };
  bool seen_line_end = false;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      // Last line without a line end: kept as is, a stray "\r" included.
      add(text, doc.prefers_crlf_);
      doc.final_newline_ = false;
      break;
    }
    std::string_view raw = text.substr(0, nl);
    bool crlf = !raw.empty() && raw.back() == '\r';
    if (crlf) raw.remove_suffix(1);
    if (!seen_line_end) {
      doc.prefers_crlf_ = crlf;
      seen_line_end = true;
    }
    add(raw, crlf);
    text.remove_prefix(nl + 1);
  }
  return doc;
}

std::optional<IniDocument::SectionSpan> IniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (!SameName(lines_[sections_[i]].Name(), section)) continue;
    return SectionSpan{sections_[i], i + 1 < sections_.size() ? sections_[i + 1] : lines_.size()};
  }
  return std::nullopt;
}

std::optional<IniDocument::KeyLine> IniDocument::FindKey(const SectionSpan& span,
                                                         std::string_view key) const {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::Kind::key && SameName(line.Name(), key))
      return KeyLine{i, line.Name(), line.Value()};
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  auto span = FindSection(section);
  if (!span) return std::nullopt;
  auto found = FindKey(*span, key);
  if (!found) return std::nullopt;
  return std::string(found->value);
}

std::string IniDocument::Get(std::string_view section, std::string_view key,
                             std::string_view default_value) const {
  auto value = Get(section, key);
  return value ? *value : std::string(default_value);
}

void IniDocument::InsertLine(std::size_t at, std::string raw) {
  if (at == lines_.size()) {
    // The old last line now needs its line end.
    if (!lines_.empty() && !final_newline_) lines_.back().crlf = prefers_crlf_;
    final_newline_ = true;
  }
  const auto added =
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(raw), prefers_crlf_});
  // The headers below move down a line; a new header joins them.
  const auto below = std::lower_bound(sections_.begin(), sections_.end(), at);
  for (auto header = below; header != sections_.end(); ++header) ++*header;
  if (added->kind == Line::Kind::section) sections_.insert(below, at);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  CheckName(section, "section");
  CheckName(key, "key");
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == '[' || HasLineBreak(value)) {
    throw std::invalid_argument("INI entry cannot be stored: " + std::string(key));
  }

  auto span = FindSection(section);
  if (!span) {
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) InsertLine(lines_.size(), "");
    InsertLine(lines_.size(), "[" + std::string(section) + "]");
    InsertLine(lines_.size(), KeyText(key, value));
    return;
  }
  if (auto found = FindKey(*span, key)) {
    // Keep the key's spelling as the file has it, like the profile functions.
    // Still a key line, so the section headers stay where they are.
    Line& line = lines_[found->index];
    line = Line(KeyText(found->name, value), line.crlf);
    return;
  }
  // After the section's last non-blank line, so the blank line that
  // separates it from the next section stays where it is.
  std::size_t at = span->end;
  while (at > span->header + 1 && Trim(lines_[at - 1].raw).empty()) --at;
  InsertLine(at, KeyText(key, value));
}

std::string IniDocument::Text() const {
  auto has_line_end = [&](std::size_t i) { return i + 1 < lines_.size() || final_newline_; };
  std::size_t size = bom_ ? kBom.size() : 0;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    size += lines_[i].raw.size() + (has_line_end(i) ? (lines_[i].crlf ? 2 : 1) : 0);
  std::string out;
  out.reserve(size);
  if (bom_) out += kBom;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (has_line_end(i)) out.append(lines_[i].crlf ? "\r\n" : "\n", lines_[i].crlf ? 2 : 1);
  }
  return out;
}

IniFile::IniFile(fs::path path, std::string display_name)
    : path_(std::move(path)), display_name_(std::move(display_name)) {
  if (display_name_.empty()) display_name_ = path_.string();
}

IniDocument IniFile::Read() const { return ReadIfReadable().value_or(IniDocument()); }

std::optional<IniDocument> IniFile::ReadIfReadable() const {
  // O_NONBLOCK: a FIFO in the file's place must not hang the program; the
  // fstat below turns it away.
  const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    // Missing, or a parent that is not a directory: nothing stored yet.
    if (errno == ENOENT || errno == ENOTDIR) return IniDocument();
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ReadRetrying(fd.Get(), buffer, sizeof buffer);
    if (n < 0 || static_cast<off_t>(text.size()) + n > kMaxFileSize) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return IniDocument::Parse(text);
}

void IniFile::ThrowWriteError() const { throw IniFileError(msg::Format(msg::kIniWriteError, display_name_)); }

void IniFile::Write(const IniDocument& document) const {
  const std::string text = document.Text();
  // A file the next read would turn away loses every placement after it:
  // the old file stays instead.
  if (static_cast<off_t>(text.size()) > kMaxFileSize) ThrowWriteError();
  if (!ReplaceFile(path_.string(), text).Ok()) ThrowWriteError();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  return Read().Get(section, key, default_value);
}

void IniFile::WriteStrings(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& values) const {
  // Writing over a file that cannot be read would throw away what it holds.
  std::optional<IniDocument> document = ReadIfReadable();
  if (!document) ThrowWriteError();
  for (const auto& [key, value] : values) document->Set(section, key, value);
  Write(*document);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  WriteStrings(section, {{std::string(key), std::string(value)}});
}
