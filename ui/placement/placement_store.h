// The placement store: keeps the main window's position and start state in
// an INI file between runs. The file is named after the executable with the
// extension ".INI" ("rumoka-calc.INI") and lives in the user's configuration
// folder; the section is "TForm5". Nothing else is stored here.
//
// The decisions (which key, the pixels-per-inch check, the start state) and
// the exact keys a save writes are pure functions below, so they are tested
// without a window; PlacementStore only gathers the window's values and applies
// the result.
#pragma once

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/ini_file.h"

class QObject;
class QWidget;

inline constexpr char kPlacementSection[] = "TForm5";

enum class WindowShowState { ssNormal, ssMinimized, ssMaximized };

// What the screen looks like now.
struct ScreenInfo {
  int Width = 0;
  int Height = 0;
  int PixelsPerInch = 96;
};

struct RestoreDecision {
  std::optional<std::pair<int, int>> TopLeft;  // the frame's left and top
  WindowShowState Start = WindowShowState::ssNormal;
};

// Reads the placement keys of `section` as a restore uses them. Missing or
// unreadable values fall back to the window's own placement.
RestoreDecision DecidePlacement(const IniDocument& doc, const ScreenInfo& screen,
                                const char* section = kPlacementSection);

// A rectangle on the desktop: left, top, width, height.
struct DesktopRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// Where a window of `width` x `height` stored at `left`, `top` is brought
// back: wholly on the screen that shows the most of it, moved as little as
// needed (to that screen's top-left corner where it is larger than the
// screen); nullopt where no screen shows any of it (a monitor that has
// gone), and the window is centred instead. Any int is taken without
// overflow.
std::optional<std::pair<int, int>> PlaceOnScreens(int left, int top, int width, int height,
                                                  const std::vector<DesktopRect>& screens);

// Parses "%d,%d,%d,%d"; nullopt unless it is exactly four integers.
std::optional<std::array<int, 4>> ParseRect(std::string_view text);

// The screen-size suffix of the position keys: "(1024x768)".
std::string ScreenSuffix(int width, int height);

struct PlacementSnapshot {
  int Flags = 0;
  int ShowCmd = 1;  // 1 normal, 2 minimised, 3 maximised
  ScreenInfo Screen;
  std::array<int, 4> NormPos{};  // left, top, right, bottom of the frame
  // False where a window cannot learn where it is (Wayland).
  bool PositionKnown = true;
  bool Visible = false;
};

// The keys of a save, in the order they are written. Without a known
// position the position keys and the pixels per inch they go with are left
// out, so that a position stored where it was known stays as it was; on a
// screen of no size, so is every key that would name it.
std::vector<std::pair<std::string, std::string>> PlacementKeys(const PlacementSnapshot& snapshot);

// The default file: <config folder>/<executable name with extension .INI>.
std::filesystem::path DefaultPlacementPath();

class PlacementStore {
 public:
  explicit PlacementStore(QWidget& form);
  ~PlacementStore();

  // Replaces the default file (tests, or a program that wants another one).
  void SetIniPath(std::filesystem::path path);

  // Call once, before the window is first shown. Moves the window to the
  // stored position and returns true if one was applied (the window then
  // skips centring). A file that cannot be read counts as missing.
  bool RestorePlacement();
  bool StartMinimized() const { return start_ == WindowShowState::ssMinimized; }
  WindowShowState StartState() const { return start_; }
  bool RestoreCompleted() const { return restored_; }

  // Save when the window closes ("Visible" 0), and at destruction if no save
  // has completed since the restore ("Visible" 1). Both do nothing unless
  // the restore completed, and throw IniFileError on failure, leaving
  // the old file as it was: a file that is read-only, or that cannot be read
  // and so cannot be updated without losing its other sections, fails.
  void SaveAtClose();
  void SaveAtDestroy();

  // The window's first show and its close, with their failure policy: a
  // restore that fails is handed to `report` and counts as no placement (the
  // window is centred as on a first run); one that succeeds minimises the
  // window once it is up where the program was minimised at its last close.
  // A save at close that fails is handed to `report` and the window closes
  // all the same; the store, which has not saved, tries once more at
  // destruction.
  using Report = std::function<void(std::exception_ptr)>;
  bool RestoreAtFirstShow(const Report& report);
  void SaveAtClose(const Report& report);

  // Platforms where a program can neither place its windows nor learn where
  // they are (Wayland): the stored position is not applied, and a save leaves
  // it in the file as it is. Detected at construction.
  void SetCanPlaceWindows(bool can) { can_place_ = can; }

 private:
  void Save(bool visible);
  ScreenInfo CurrentScreen() const;
  // The window's size of its own: its fixed size, if it has one.
  std::pair<int, int> OwnSize() const;
  void NoteNormalPlace();

  QWidget& form_;
  // Where the window last stood at its own size: a manager that makes it
  // fullscreen moves it to the screen's corner for as long as that lasts.
  std::optional<std::pair<int, int>> normal_origin_;
  std::unique_ptr<QObject> place_watch_;
  std::filesystem::path path_;
  bool can_place_ = true;
  bool restored_ = false;
  bool saved_ = false;
  WindowShowState start_ = WindowShowState::ssNormal;
};
