// INI files read and written the way the Windows profile functions treat
// them: "[Section]" headers and "key=value" lines, section and key names
// compared without regard to ASCII case, and everything the program does not
// touch (other sections, other keys, comments, junk lines, the line ends and
// a UTF-8 byte-order mark) kept byte for byte. Key names are taken verbatim,
// so names such as "NormPos(1024x768)" survive, which QSettings would escape.
//
// IniDocument is the text model and does no I/O; IniFile reads a document
// from disk and writes one back whole through ReplaceFile
// (base/replace_file.h), so a crash never leaves half a file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(std::string_view text);

  // The value of the first matching key in the first matching section, with
  // surrounding blanks removed; nullopt if either is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key, std::string_view default_value) const;

  // Replaces the key's value in place, or appends the key at the end of its
  // section, creating the section at the end of the text if needed. Throws
  // std::invalid_argument for a name or value that would not read back as
  // written (line breaks anywhere, "=" or a leading "[" in a key name, "]" in
  // a section name, blanks around either name).
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  // One line, and what it holds, worked out once when it is stored: a
  // look-up then compares names without trimming every line again.
  struct Line {
    enum class Kind : unsigned char { other, section, key };

    Line(std::string raw, bool crlf);

    std::string raw;  // as in the file, without its line end
    bool crlf = false;
    Kind kind = Kind::other;
    std::size_t name_at = 0, name_size = 0;    // the section's or key's name in raw
    std::size_t value_at = 0, value_size = 0;  // a key's value in raw

    std::string_view Name() const { return std::string_view(raw).substr(name_at, name_size); }
    std::string_view Value() const { return std::string_view(raw).substr(value_at, value_size); }
  };
  struct KeyLine {
    std::size_t index = 0;
    std::string_view name;
    std::string_view value;
  };

  // Where a section's lines lie: [header, end).
  struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;
  };

  std::optional<SectionSpan> FindSection(std::string_view section) const;
  std::optional<KeyLine> FindKey(const SectionSpan& span, std::string_view key) const;
  void InsertLine(std::size_t at, std::string raw);

  bool bom_ = false;
  std::vector<Line> lines_;
  std::vector<std::size_t> sections_;  // the section header lines, in order
  bool final_newline_ = true;          // whether the last line ended with a line end
  bool prefers_crlf_ = false;          // line end for lines we add
};

class IniFile {
 public:
  // path: the file on disk. display_name: the name used in error messages;
  // the full path when left empty.
  explicit IniFile(std::filesystem::path path, std::string display_name = {});

  const std::string& DisplayName() const { return display_name_; }

  // Never fails: a missing file reads as empty, and so does one that cannot
  // be read (no permission, a folder or FIFO in its place, far too large for
  // an INI file). What cannot be read is not stored.
  IniDocument Read() const;
  // As Read, but nothing when something is there that cannot be read: it
  // cannot be updated without losing what it holds.
  std::optional<IniDocument> ReadIfReadable() const;

  // Replaces the file with the document's text. Throws IniFileError
  // ("%s に書き込めません") on any failure, a read-only file or anything but
  // a regular file in its place included, and a text larger than Read
  // accepts (16 MiB); the old file is then untouched.
  void Write(const IniDocument& document) const;

  // Profile-function style single calls, built on Read and Write. The
  // program goes through Read, ReadIfReadable and Write (ui/placement); these
  // stay for the store's tests and the INI fuzzer, which drive whole rounds
  // of reading, changing and rewriting the file on disk with them.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // Writes several keys in one rewrite of the file, in the given order. An
  // existing file that cannot be read is not overwritten: IniFileError.
  void WriteStrings(std::string_view section,
                    const std::vector<std::pair<std::string, std::string>>& values) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  [[noreturn]] void ThrowWriteError() const;

  std::filesystem::path path_;
  std::string display_name_;
};
