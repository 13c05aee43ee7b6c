#include "ui/placement/placement_store.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "base/errors.h"
#include "ui/desktop/folders.h"
#include "ui/desktop/platform.h"
#include "ui/desktop/x11_window.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFlags[] = "Flags";
constexpr char kShowCmd[] = "ShowCmd";
constexpr char kPixelsPerInch[] = "PixelsPerInch";
constexpr char kMinMaxPos[] = "MinMaxPos";
constexpr char kNormPos[] = "NormPos";
constexpr char kVisible[] = "Visible";

// Show commands of the Windows placement record that the file holds.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;
constexpr int kShowMinimize = 6;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<int> ParseInt(std::string_view text) {
  text = TrimBlanks(text);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatRect(const std::array<int, 4>& r) {
  return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
         std::to_string(r[3]);
}

// The stored normal rectangle: the key for this screen size first, then the
// plain key.
std::optional<std::array<int, 4>> StoredNormPos(const IniDocument& doc, const ScreenInfo& screen,
                                                const char* section) {
  auto text = doc.Get(section, kNormPos + ScreenSuffix(screen.Width, screen.Height));
  if (!text) text = doc.Get(section, kNormPos);
  if (!text) return std::nullopt;
  return ParseRect(*text);
}

// Tells the store each time the window moves or changes size.
class PlaceWatch final : public QObject {
 public:
  PlaceWatch(QWidget& form, std::function<void()> changed) : changed_(std::move(changed)) {
    form.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

std::optional<std::pair<int, int>> PlaceOnScreens(int left, int top, int width, int height,
                                                  const std::vector<DesktopRect>& screens) {
  // In 64 bits: a stored left of INT_MAX plus the width must not wrap round
  // onto the screen.
  using wide = long long;
  const wide x0 = left, y0 = top, x1 = x0 + std::max(width, 0), y1 = y0 + std::max(height, 0);
  const DesktopRect* best = nullptr;
  wide bestArea = 0;
  for (const DesktopRect& s : screens) {
    const wide w = std::min(x1, wide(s.Left) + s.Width) - std::max(x0, wide(s.Left));
    const wide h = std::min(y1, wide(s.Top) + s.Height) - std::max(y0, wide(s.Top));
    if (w <= 0 || h <= 0 || w * h <= bestArea) continue;
    best = &s;
    bestArea = w * h;
  }
  if (best == nullptr) return std::nullopt;
  // The far edge first, then the near one: a window larger than the screen
  // keeps its top-left corner on it.
  const auto onto = [](wide from, wide size, wide start, wide extent) {
    return static_cast<int>(std::max(start, std::min(from, start + extent - size)));
  };
  return std::pair(onto(x0, x1 - x0, best->Left, best->Width), onto(y0, y1 - y0, best->Top, best->Height));
}

std::string ScreenSuffix(int width, int height) {
  return "(" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

std::optional<std::array<int, 4>> ParseRect(std::string_view text) {
  std::array<int, 4> rect{};
  for (std::size_t i = 0; i < rect.size(); ++i) {
    std::size_t comma = text.find(',');
    bool last = i + 1 == rect.size();
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    auto value = ParseInt(text.substr(0, comma));
    if (!value) return std::nullopt;
    rect[i] = *value;
    if (!last) text.remove_prefix(comma + 1);
  }
  return rect;
}

RestoreDecision DecidePlacement(const IniDocument& doc, const ScreenInfo& screen, const char* section) {
  RestoreDecision decision;
  // A position stored at another pixels-per-inch setting belongs to another
  // layout of the desktop: the window is then centred instead.
  auto ppi = doc.Get(section, kPixelsPerInch);
  auto stored_ppi = ppi ? ParseInt(*ppi) : std::nullopt;
  if (stored_ppi && *stored_ppi == screen.PixelsPerInch) {
    // Only left and top: the window keeps its own fixed size.
    if (auto rect = StoredNormPos(doc, screen, section)) decision.TopLeft = {(*rect)[0], (*rect)[1]};
  }
  auto cmd_text = doc.Get(section, kShowCmd);
  switch (cmd_text ? ParseInt(*cmd_text).value_or(kShowNormal) : kShowNormal) {
    case kShowMinimized:
    case kShowMinimize:
    case kShowMinNoActive: decision.Start = WindowShowState::ssMinimized; break;
    case kShowMaximized: decision.Start = WindowShowState::ssMaximized; break;
    default: decision.Start = WindowShowState::ssNormal; break;
  }
  return decision;
}

std::vector<std::pair<std::string, std::string>> PlacementKeys(const PlacementSnapshot& s) {
  const std::string suffix = ScreenSuffix(s.Screen.Width, s.Screen.Height);
  // A screen of no size is none that a later start could match, and what
  // was measured on it means nothing: only the keys without it are written.
  const bool screen = s.Screen.Width > 0 && s.Screen.Height > 0;
  // The program never has a minimised or maximised position of its own;
  // -1 in every field is what Windows stores for "not set".
  const std::string min_max = FormatRect({-1, -1, -1, -1});
  const std::string norm = FormatRect(s.NormPos);
  // Without a known position, the position and the pixels per inch that a
  // restore checks it against are left as the file has them.
  const bool known = s.PositionKnown && screen;
  std::vector<std::pair<std::string, std::string>> keys{{kFlags, std::to_string(s.Flags)},
                                                        {kShowCmd, std::to_string(s.ShowCmd)}};
  if (known) keys.emplace_back(kPixelsPerInch, std::to_string(s.Screen.PixelsPerInch));
  if (screen) keys.emplace_back(kMinMaxPos + suffix, min_max);
  keys.emplace_back(kMinMaxPos, min_max);
  if (known) {
    keys.emplace_back(kNormPos + suffix, norm);
    keys.emplace_back(kNormPos, norm);
  }
  keys.emplace_back(kVisible, s.Visible ? "1" : "0");
  return keys;
}

fs::path DefaultPlacementPath() {
  fs::path name = ExecutablePath().filename();
  if (name.empty()) name = "rumoka-calc";
  name.replace_extension(".INI");
  // Without a home folder, in the working folder's .config as ever.
  const fs::path config = ConfigHome();
  return (config.empty() ? fs::path(".config") : config) / name;
}

PlacementStore::PlacementStore(QWidget& form)
    : form_(form),
      place_watch_(std::make_unique<PlaceWatch>(form, [this] { NoteNormalPlace(); })),
      path_(DefaultPlacementPath()),
      can_place_(!desktop::OnWayland()) {}

PlacementStore::~PlacementStore() = default;

std::pair<int, int> PlacementStore::OwnSize() const {
  const QSize own = form_.minimumSize() == form_.maximumSize() ? form_.minimumSize() : form_.size();
  return {own.width(), own.height()};
}

void PlacementStore::NoteNormalPlace() {
  if (std::pair(form_.width(), form_.height()) != OwnSize()) return;
  const QPoint origin = form_.frameGeometry().topLeft();
  normal_origin_ = {origin.x(), origin.y()};
}

void PlacementStore::SetIniPath(fs::path path) { path_ = std::move(path); }

ScreenInfo PlacementStore::CurrentScreen() const {
  QScreen* screen = form_.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QSize size = screen->geometry().size();
  return {size.width(), size.height(), static_cast<int>(std::lround(screen->logicalDotsPerInch()))};
}

bool PlacementStore::RestorePlacement() {
  restored_ = false;
  saved_ = false;
  // A file that cannot be read counts as missing: the window starts as on
  // a first run, and the save at close reports the file.
  const RestoreDecision decision = DecidePlacement(IniFile(path_).Read(), CurrentScreen());
  // The window has no maximised state: a stored 3 starts it normal.
  start_ = decision.Start == WindowShowState::ssMaximized ? WindowShowState::ssNormal : decision.Start;

  bool applied = false;
  if (decision.TopLeft && can_place_) {
    std::vector<DesktopRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect r = screen->geometry();
      screens.push_back({r.left(), r.top(), r.width(), r.height()});
    }
    const QSize size = form_.frameGeometry().size();
    // Like Windows, never bring a window back where no screen shows it (a
    // monitor that has gone): it is centred instead.
    if (const auto place = PlaceOnScreens(decision.TopLeft->first, decision.TopLeft->second, size.width(),
                                          size.height(), screens)) {
      form_.move(place->first, place->second);
      applied = true;
    }
  }
  restored_ = true;
  return applied;
}

void PlacementStore::SaveAtClose() {
  if (!restored_) return;
  Save(false);
  saved_ = true;
}

bool PlacementStore::RestoreAtFirstShow(const Report& report) {
  bool applied = false;
  try {
    applied = RestorePlacement();
  } catch (...) {
    if (report) report(std::current_exception());
    return false;
  }
  if (StartMinimized()) QTimer::singleShot(0, &form_, [&form = form_] { form.showMinimized(); });
  return applied;
}

void PlacementStore::SaveAtClose(const Report& report) {
  try {
    SaveAtClose();
  } catch (...) {
    if (report) report(std::current_exception());
  }
}

void PlacementStore::SaveAtDestroy() {
  if (!restored_ || saved_) return;
  Save(true);
  saved_ = true;
}

void PlacementStore::Save(bool visible) {
  const IniFile file(path_);
  if (!path_.parent_path().empty()) MakeMissingFolders(path_.parent_path());
  // A file we cannot read is not replaced by one that lost its contents.
  std::optional<IniDocument> stored = file.ReadIfReadable();
  if (!stored) throw IniFileError(msg::Format(msg::kIniWriteError, file.DisplayName()));
  IniDocument& doc = *stored;

  PlacementSnapshot snapshot;
  snapshot.Screen = CurrentScreen();
  snapshot.ShowCmd = form_.isMinimized()   ? kShowMinimized
                     : form_.isMaximized() ? kShowMaximized
                                           : kShowNormal;
  QRect frame = form_.frameGeometry();
  const auto [ownWidth, ownHeight] = OwnSize();
  if (std::pair(form_.width(), form_.height()) == OwnSize()) {
    // Where the window really is, even if Qt has not learnt it yet.
    if (const std::optional<QPoint> origin = x11::WindowOrigin(form_)) frame.moveTopLeft(*origin);
  } else if (normal_origin_) {
    // Made fullscreen by the desktop (and asked at once to undo it): the
    // placement keeps the window's own size, where it stood before.
    frame.moveTopLeft(QPoint(normal_origin_->first, normal_origin_->second));
  }
  frame.setSize(QSize(ownWidth, ownHeight) + (frame.size() - form_.size()));
  snapshot.NormPos = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
  // Where windows cannot be placed, the position Qt reports is only the
  // centred guess of the first show: a real one from another session stays.
  snapshot.PositionKnown = can_place_;
  snapshot.Visible = visible;

  for (const auto& [key, value] : PlacementKeys(snapshot)) doc.Set(kPlacementSection, key, value);
  file.Write(doc);
}
