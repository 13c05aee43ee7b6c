// calcprobe: drives the calculator core from standard input, for tests and
// for comparing the core with recorded behaviour. All text is UTF-8.
//
//   calcprobe keys  each line: command codes separated by spaces, run from a
//                   fresh state; one line of 12 tab-separated fields per code
//                   (code, main, operator, memory, help, NewNumber,
//                   AfterEquals, PendingOp, Accumulator, Memory, LastOperand,
//                   failure), then an empty line
//   calcprobe n2t   each line: 16 hex digits of a double; prints NumberToText
//   calcprobe t2n   each line: a text; prints the double's 16 hex digits, or
//                   the failure's class name, a tab and its message
//
// A malformed line stops the run with a message on stderr and exit code 1.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "core/engine.h"
#include "core/number_text.h"

namespace {

// Buffered standard output; flushed when large and at the end.
class Output {
 public:
  ~Output() { Flush(); }
  Output& operator<<(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= (1u << 16)) Flush();
    return *this;
  }
  Output& operator<<(char c) {
    buf_.push_back(c);
    return *this;
  }
  Output& operator<<(int64_t v) {
    char tmp[24];
    return *this << std::string_view(tmp, std::to_chars(tmp, tmp + sizeof tmp, v).ptr - tmp);
  }
  void Hex(double v) {
    char tmp[16];
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 16; ++i) tmp[i] = "0123456789abcdef"[(bits >> (60 - 4 * i)) & 0xF];
    *this << std::string_view(tmp, 16);
  }
  bool Flush() {
    const bool ok = std::fwrite(buf_.data(), 1, buf_.size(), stdout) == buf_.size();
    buf_.clear();
    return ok && std::fflush(stdout) == 0;
  }

 private:
  std::string buf_;
};

// Reads standard input line by line; a line keeps everything but its "\n".
class Input {
 public:
  bool Next(std::string_view& line) {
    for (;;) {
      if (const void* nl = std::memchr(buf_.data() + pos_, '\n', buf_.size() - pos_)) {
        const std::size_t end = static_cast<const char*>(nl) - buf_.data();
        line = std::string_view(buf_).substr(pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        return true;
      }
      if (eof_) {
        if (pos_ == buf_.size()) return false;
        line = std::string_view(buf_).substr(pos_);  // last line without "\n"
        pos_ = buf_.size();
        ++number_;
        return true;
      }
      buf_.erase(0, pos_);
      pos_ = 0;
      const std::size_t old = buf_.size();
      buf_.resize(old + (1u << 16));
      const std::size_t got = std::fread(buf_.data() + old, 1, 1u << 16, stdin);
      buf_.resize(old + got);
      if (got == 0) eof_ = true;
    }
  }
  long Number() const { return number_; }

 private:
  std::string buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  long number_ = 0;
};

// The four display texts held in plain variables.
class PlainDisplay : public CalcDisplay {
 public:
  std::string_view GetMainText() const override { return main_; }
  void SetMainText(std::string_view text) override { main_.assign(text); }
  void SetOperatorText(std::string_view text) override { operator_.assign(text); }
  void SetMemoryText(std::string_view text) override { memory_.assign(text); }
  void ToggleHelpPanel() override { help_ = !help_; }

  std::string main_ = "0", operator_ = "=", memory_ = "0";
  bool help_ = false;
};

int Malformed(const Input& in, const char* what) {
  std::fprintf(stderr, "calcprobe: line %ld: %s\n", in.Number(), what);
  return 1;
}

// Reads "code code ..." into codes; false when the line is malformed.
bool ParseCodes(std::string_view line, std::vector<int32_t>& codes) {
  codes.clear();
  const char* p = line.data();
  const char* end = p + line.size();
  for (;;) {
    while (p != end && *p == ' ') ++p;
    if (p == end) return true;
    int32_t code = 0;
    const auto res = std::from_chars(p, end, code);
    if (res.ec != std::errc() || (res.ptr != end && *res.ptr != ' ')) return false;
    codes.push_back(code);
    p = res.ptr;
  }
}

int RunKeys(Input& in, Output& out) {
  std::string_view line;
  std::vector<int32_t> codes;
  while (in.Next(line)) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The whole line is checked first, so a bad line prints nothing.
    if (!ParseCodes(line, codes)) {
      out.Flush();
      return Malformed(in, "expected command codes (decimal 32-bit integers) separated by spaces");
    }
    PlainDisplay display;
    CalcEngine engine(display);
    for (const int32_t code : codes) {
      std::string failure;
      try {
        engine.HandleKey(code);
      } catch (const Exception& e) {
        failure = std::string(e.ClassName()) + ": " + e.Message();
      }
      const CalcState& s = engine.State();
      out << int64_t{code} << '\t' << display.main_ << '\t' << display.operator_ << '\t' << display.memory_
          << '\t' << (display.help_ ? '1' : '0') << '\t' << int64_t{s.NewNumber} << '\t'
          << int64_t{s.AfterEquals} << '\t' << static_cast<int64_t>(s.PendingOp) << '\t';
      out.Hex(s.Accumulator);
      out << '\t';
      out.Hex(s.Memory);
      out << '\t';
      out.Hex(s.LastOperand);
      out << '\t' << failure << '\n';
    }
    out << '\n';
  }
  return 0;
}

int RunNumberToText(Input& in, Output& out) {
  std::string_view line;
  while (in.Next(line)) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    uint64_t bits = 0;
    const auto res = std::from_chars(line.data(), line.data() + line.size(), bits, 16);
    if (line.size() != 16 || res.ec != std::errc() || res.ptr != line.data() + line.size()) {
      out.Flush();
      return Malformed(in, "expected 16 hex digits (the bits of a double)");
    }
    out << NumberToText(std::bit_cast<double>(bits)).view() << '\n';
  }
  return 0;
}

int RunTextToNumber(Input& in, Output& out) {
  std::string_view line;
  while (in.Next(line)) {
    try {
      out.Hex(TextToNumber(line));
      out << '\n';
    } catch (const Exception& e) {
      out << e.ClassName() << '\t' << e.Message() << '\n';
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  int (*run)(Input&, Output&) = nullptr;
  if (mode == "keys") run = RunKeys;
  if (mode == "n2t") run = RunNumberToText;
  if (mode == "t2n") run = RunTextToNumber;
  if (!run) {
    std::fprintf(stderr, "usage: calcprobe keys|n2t|t2n < lines\n");
    return 2;
  }
  Input in;
  Output out;
  int rc = run(in, out);
  if (std::ferror(stdin)) {
    std::fprintf(stderr, "calcprobe: cannot read standard input\n");
    rc = 1;
  }
  if (!out.Flush()) {
    std::fprintf(stderr, "calcprobe: cannot write standard output\n");
    rc = 1;
  }
  return rc;
}
