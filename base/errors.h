// The program's failures: one exception class per kind, one base class that
// carries the user's message as UTF-8 text. Every message the program can
// show is spelled out here, so the wording lives in one place.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // The failure's name as users and tools see it, kept from its old class name ("EZeroDivide").
  virtual const char* ClassName() const noexcept = 0;

 private:
  std::string message_;
};

namespace msg {
inline constexpr std::string_view kZeroDivide = "0 による浮動小数点数除算";
inline constexpr std::string_view kInvalidOp = "不正な浮動小数点数演算命令";
inline constexpr std::string_view kOverflow = "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ";
inline constexpr std::string_view kConvertError = "'%s' は浮動小数点数ではありません";
inline constexpr std::string_view kInvalidGraphic = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
inline constexpr std::string_view kReadError = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
inline constexpr std::string_view kWriteError = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ";
inline constexpr std::string_view kFOpenError = "ﾌｧｲﾙ %s は開けません";
inline constexpr std::string_view kFCreateError = "ﾌｧｲﾙ %s を作成できません";
inline constexpr std::string_view kJpegError = "JPEG error #%d";
inline constexpr std::string_view kJpegTooManyScans = "JPEG ﾌｧｲﾙのｽｷｬﾝが %d を超えています";
inline constexpr std::string_view kIniWriteError = "%s に書き込めません";
inline constexpr std::string_view kOutOfMemory = "ﾒﾓﾘが足りません";
inline constexpr std::string_view kAlreadyRunning = "Application Already Running";

// Replaces the first "%s" (or "%d") in a message template.
inline std::string Format(std::string_view templ, std::string_view arg) {
  std::string out(templ);
  for (std::string_view tag : {"%s", "%d"}) {
    if (auto at = out.find(tag); at != std::string::npos) {
      out.replace(at, 2, arg);
      break;
    }
  }
  return out;
}
}  // namespace msg

#define RUMOKA_DECLARE_FAILURE(Name, shown)                           \
  class Name : public Exception {                                     \
   public:                                                            \
    using Exception::Exception;                                       \
    const char* ClassName() const noexcept override { return shown; } \
  }

// Arithmetic and number conversion.
RUMOKA_DECLARE_FAILURE(ZeroDivideError, "EZeroDivide");
RUMOKA_DECLARE_FAILURE(InvalidOpError, "EInvalidOp");
RUMOKA_DECLARE_FAILURE(OverflowError, "EOverflow");
RUMOKA_DECLARE_FAILURE(ConvertError, "EConvertError");
// Pictures and files.
RUMOKA_DECLARE_FAILURE(InvalidGraphicError, "EInvalidGraphic");
RUMOKA_DECLARE_FAILURE(ReadError, "EReadError");
RUMOKA_DECLARE_FAILURE(WriteError, "EWriteError");
RUMOKA_DECLARE_FAILURE(FileOpenError, "EFOpenError");
RUMOKA_DECLARE_FAILURE(FileCreateError, "EFCreateError");
RUMOKA_DECLARE_FAILURE(JpegDecodeError, "EJPEG");
RUMOKA_DECLARE_FAILURE(OutOfMemoryError, "EOutOfMemory");
// The placement file.
RUMOKA_DECLARE_FAILURE(IniFileError, "EIniFileException");

#undef RUMOKA_DECLARE_FAILURE

// Where a layer catches std::bad_alloc, it goes on as this failure, so that
// the user reads the program's own words for it.
[[noreturn]] inline void ThrowOutOfMemory() { throw OutOfMemoryError(std::string(msg::kOutOfMemory)); }
