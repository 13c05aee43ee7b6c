#pragma once
// What main does before there is a window: the font of Japanese texts, the
// application object made where a display can be reached (and one line of
// our own where none can), and fontconfig started on another core meanwhile.

#include <QString>
#include <QtGlobal>
#include <string>
#include <thread>
#include <vector>

class QApplication;

// Japanese texts (the title, message boxes) need a font that has their
// glyphs; the window's own controls name their fonts themselves.
void UseJapaneseFont(QApplication& app);

// Where no display can be reached, Qt's platform plugin fails while the
// application object is made, and Qt ends the program with a fatal message
// (an abort and a core dump). While the object is made, Qt's messages are
// held back; a fatal one is replaced by one line of our own and exit code 1.
// Catching Qt's own failure rather than checking beforehand: a check would
// have to repeat Qt's choice of platform plugin (QT_QPA_PLATFORM, -platform,
// the session type, the plugins installed) and still could not tell whether
// the display named answers.
namespace startup {

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

// The application object is made while a guard lives.
class Guard {
 public:
  Guard();
  // The object is made: the messages held back go out as they would have.
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::vector<HeldMessage> held_;
};

}  // namespace startup

// Fontconfig reads its configuration and font caches when the first text is
// measured, on the main thread, in the middle of building the window. Making
// the application object needs none of it, so another core does it
// meanwhile; the library is safe to start from any thread.
class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp() { Join(); }
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
