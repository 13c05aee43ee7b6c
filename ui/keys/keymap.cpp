/*
 * Works out the virtual-key code of a Qt key event by gathering facts first and judging them
 * afterwards. VirtualKeyFromEvent fills a KeyFacts with the native keycode, the Num Lock sense and
 * the key's two symbols, and VirtualKeyFromFacts turns that into a code. The symbols come from the
 * X server's keymap where it can be read, else from a default keymap matched against the event's
 * symbol; one KeymapSource keeps both for the life of the program. Position decides first, then
 * the symbols, then the US layout. A 0 means no code and passes the key to the next step.
 */
#include "ui/keys/keymap.h"

#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>

#include <xkbcommon/xkbcommon-x11.h>

#include "core/key_codes.h"
#include "ui/desktop/platform.h"

namespace keymap {
namespace {

// Linux input event codes (linux/input-event-codes.h); an xkb keycode is one of them + 8.
// clang-format off
enum : uint32_t {
  // The range tests below rely on runs without gaps: 1 to 0 is 2..11, Q to P 16..25, A to L
  // 30..38, Z to M 44..50, F1 to F10 59..68 and F13 to F24 183..194. F11 and F12 (87, 88) lie
  // outside the runs and need their own cases.
  kEvEsc = 1, kEv1 = 2, kEv0 = 11, kEvMinus = 12, kEvEqual = 13, kEvBackspace = 14, kEvTab = 15,
  kEvQ = 16, kEvP = 25, kEvLeftBrace = 26, kEvRightBrace = 27, kEvEnter = 28, kEvLeftCtrl = 29,
  kEvA = 30, kEvL = 38, kEvSemicolon = 39, kEvApostrophe = 40, kEvGrave = 41, kEvLeftShift = 42,
  kEvBackslash = 43, kEvZ = 44, kEvM = 50, kEvComma = 51, kEvDot = 52, kEvSlash = 53,
  kEvRightShift = 54, kEvKpAsterisk = 55, kEvLeftAlt = 56, kEvSpace = 57, kEvCapsLock = 58,
  kEvF1 = 59, kEvF10 = 68, kEvNumLock = 69, kEvScrollLock = 70, kEvKp7 = 71, kEvKp8 = 72,
  kEvKp9 = 73, kEvKpMinus = 74, kEvKp4 = 75, kEvKp5 = 76, kEvKp6 = 77, kEvKpPlus = 78,
  kEvKp1 = 79, kEvKp2 = 80, kEvKp3 = 81, kEvKp0 = 82, kEvKpDot = 83, kEv102nd = 86, kEvF11 = 87,
  kEvF12 = 88, kEvRo = 89, kEvKatakana = 90, kEvHiragana = 91, kEvHenkan = 92,
  kEvKatakanaHiragana = 93, kEvMuhenkan = 94, kEvKpJpComma = 95, kEvKpEnter = 96,
  kEvRightCtrl = 97, kEvKpSlash = 98, kEvSysRq = 99, kEvRightAlt = 100, kEvHome = 102,
  kEvUp = 103, kEvPageUp = 104, kEvLeft = 105, kEvRight = 106, kEvEnd = 107, kEvDown = 108,
  kEvPageDown = 109, kEvInsert = 110, kEvDelete = 111, kEvPause = 119, kEvKpComma = 121,
  kEvLeftMeta = 125, kEvRightMeta = 126, kEvCompose = 127, kEvHelp = 138, kEvF13 = 183,
  kEvF24 = 194,
};
// clang-format on

// Numeric-pad keys: the code with Num Lock on, and with it off (navigation).
int32_t PadKey(uint32_t ev, bool numLock) {
  using namespace vk;
  // clang-format off
  struct Pad { uint32_t Ev; int32_t On; int32_t Off; };
  static constexpr Pad kPad[] = {
      {kEvKp0, PadDigit(0), kInsert}, {kEvKp1, PadDigit(1), kEnd},  {kEvKp2, PadDigit(2), kDown},
      {kEvKp3, PadDigit(3), kNext},   {kEvKp4, PadDigit(4), kLeft}, {kEvKp5, PadDigit(5), kClear},
      {kEvKp6, PadDigit(6), kRight},  {kEvKp7, PadDigit(7), kHome}, {kEvKp8, PadDigit(8), kUp},
      {kEvKp9, PadDigit(9), kPrior},  {kEvKpDot, kDecimal, kDelete},
  };
  // clang-format on
  for (const Pad& p : kPad) {
    // ev 79 is kEvKp1: PadDigit(1) with Num Lock on, kEnd with it off.
    if (p.Ev == ev) return numLock ? p.On : p.Off;
  }
  // The remaining pad keys mean the same with Num Lock on or off.
  switch (ev) {
    case kEvKpAsterisk: return vk::kMultiply;
    case kEvKpPlus: return vk::kAdd;
    case kEvKpComma:
    case kEvKpJpComma: return vk::kSeparator;
    case kEvKpMinus: return vk::kSubtract;
    case kEvKpSlash: return vk::kDivide;
    // Shares its code with the main Enter key, so callers cannot tell the two apart.
    case kEvKpEnter: return vk::kReturn;
    default: return 0;
  }
}

// Keys whose code is the same on every layout.
int32_t FixedKey(uint32_t ev) {
  // F10 is 68 - 59 = 9, so Function(10).
  if (ev >= kEvF1 && ev <= kEvF10) return vk::Function(1 + int(ev - kEvF1));
  if (ev >= kEvF13 && ev <= kEvF24) return vk::Function(13 + int(ev - kEvF13));
  switch (ev) {
    case kEvEsc: return vk::kEscape;
    case kEvBackspace: return vk::kBack;
    case kEvTab: return vk::kTab;
    case kEvEnter: return vk::kReturn;
    // Shift, Control and Alt give one code for both sides; the two Meta keys below keep separate
    // ones.
    case kEvLeftShift:
    case kEvRightShift: return vk::kShift;
    case kEvLeftCtrl:
    case kEvRightCtrl: return vk::kControl;
    case kEvLeftAlt:
    case kEvRightAlt: return vk::kMenu;
    case kEvPause: return vk::kPause;
    case kEvCapsLock: return vk::kCapital;
    case kEvMuhenkan: return vk::kNonConvert;
    case kEvHenkan: return vk::kConvert;
    case kEvSpace: return vk::kSpace;
    case kEvPageUp: return vk::kPrior;
    case kEvPageDown: return vk::kNext;
    case kEvEnd: return vk::kEnd;
    case kEvHome: return vk::kHome;
    case kEvLeft: return vk::kLeft;
    case kEvUp: return vk::kUp;
    case kEvRight: return vk::kRight;
    case kEvDown: return vk::kDown;
    case kEvSysRq: return vk::kSnapshot;
    case kEvInsert: return vk::kInsert;
    case kEvDelete: return vk::kDelete;
    case kEvHelp: return vk::kHelp;
    case kEvLeftMeta: return vk::kLWin;
    case kEvRightMeta: return vk::kRWin;
    case kEvCompose: return vk::kApps;
    case kEvF11: return vk::Function(11);
    case kEvF12: return vk::Function(12);
    case kEvNumLock: return vk::kNumLock;
    case kEvScrollLock: return vk::kScroll;
    // Settled by position, so the symbols the layout puts on this key are never looked at.
    case kEv102nd: return vk::kOem102;
    case kEvKatakana:
    case kEvHiragana:
    case kEvKatakanaHiragana: return vk::kHiragana;
    default: return 0;
  }
}

// The code a main-block key has on the US layout, for layouts whose symbols
// are not Latin (Cyrillic, Greek, ...), as Windows does for them.
int32_t UsPositionKey(uint32_t ev) {
  // One letter for each code of the row, in code order, so that the subtraction below is the
  // index: ev 18 is 18 - 16 = 2, the "E" of kRowQ.
  static constexpr char kRowQ[] = "QWERTYUIOP";
  static constexpr char kRowA[] = "ASDFGHJKL";
  static constexpr char kRowZ[] = "ZXCVBNM";
  if (ev >= kEvQ && ev <= kEvP) return vk::Letter(kRowQ[ev - kEvQ]);
  if (ev >= kEvA && ev <= kEvL) return vk::Letter(kRowA[ev - kEvA]);
  if (ev >= kEvZ && ev <= kEvM) return vk::Letter(kRowZ[ev - kEvZ]);
  switch (ev) {
    case kEvMinus: return vk::kOemMinus;
    case kEvEqual: return vk::kOemPlus;
    case kEvLeftBrace: return vk::kOem4;
    case kEvRightBrace: return vk::kOem6;
    case kEvSemicolon: return vk::kOem1;
    case kEvApostrophe: return vk::kOem7;
    case kEvGrave: return vk::kOem3;
    case kEvBackslash: return vk::kOem5;
    case kEvComma: return vk::kOemComma;
    case kEvDot: return vk::kOemPeriod;
    case kEvSlash: return vk::kOem2;
    default: return 0;
  }
}

// Tells keys that act from keys that type: Shift_L (0xffe1) is inside the range, Cyrillic_a
// (0x06c1) is not.
bool IsFunctionSymbol(xkb_keysym_t sym) { return sym >= 0xfe00 && sym <= 0xffff; }

}  // namespace

// The unshifted symbol decides. The shifted one counts only for the three ambiguous pairs and
// where the unshifted one is unknown.
int32_t VirtualKeyFromSymbols(xkb_keysym_t level0, xkb_keysym_t level1) {
  if (level0 >= 'a' && level0 <= 'z') return vk::Letter(char(level0 - 'a' + 'A'));
  if (level0 >= 'A' && level0 <= 'Z') return vk::Letter(char(level0));
  // Keys whose unshifted symbol alone is ambiguous: the Japanese ";"/"+" key
  // is VK_OEM_PLUS, and the French ";"/"." and ":"/"/" keys are the period
  // and slash keys.
  if (level0 == ';' && level1 == '+') return vk::kOemPlus;
  if (level0 == ';' && level1 == '.') return vk::kOemPeriod;
  if (level0 == ':' && level1 == '/') return vk::kOem2;
  // The pairs must be tested before this switch: ";" with ":" above it is rightly kOem1 here, but
  // ";" with "+" would end there too.
  switch (level0) {
    case ';':
    case ':': return vk::kOem1;
    case '=':
    case '+': return vk::kOemPlus;
    case ',': return vk::kOemComma;
    case '-': return vk::kOemMinus;
    case '.': return vk::kOemPeriod;
    case '/': return vk::kOem2;
    case '`':
    case '@': return vk::kOem3;
    case '[': return vk::kOem4;
    case '\\': return vk::kOem5;
    case ']': return vk::kOem6;
    case '\'':
    case '^': return vk::kOem7;
    case '!': return vk::kOem8;
    // XKB_KEY_NoSymbol is 0, and it alone goes on to the shifted table. An unshifted symbol that
    // is known but not listed gives 0 at once.
    case 0: break;
    default: return 0;
  }
  // Only the shifted symbol is known (Wayland without a matching keymap).
  if (level1 >= 'A' && level1 <= 'Z') return vk::Letter(char(level1));
  if (level1 >= 'a' && level1 <= 'z') return vk::Letter(char(level1 - 'a' + 'A'));
  // Not a copy of the table above: "=" was kOemPlus as an unshifted symbol but is kOemMinus here,
  // and "*" is kOem1, as on the Japanese layout, where they sit above "-" and ":".
  switch (level1) {
    case ':':
    case '*': return vk::kOem1;
    case '+': return vk::kOemPlus;
    case '<': return vk::kOemComma;
    case '_':
    case '=': return vk::kOemMinus;
    case '>': return vk::kOemPeriod;
    case '?': return vk::kOem2;
    case '~': return vk::kOem3;
    case '{': return vk::kOem4;
    case '|': return vk::kOem5;
    case '}': return vk::kOem6;
    case '"': return vk::kOem7;
    default: return 0;
  }
}

// Used when there is no native keycode, and by VirtualKeyFromEvent to recognise a pad digit when
// the event has no symbol.
int32_t VirtualKeyFromQtKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? vk::PadDigit(qtKey - Qt::Key_0) : vk::Digit(qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::Letter(char('A' + (qtKey - Qt::Key_A)));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::Function(1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return vk::kBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; both are the same physical key.
    case Qt::Key_Backtab: return vk::kTab;
    case Qt::Key_Clear: return vk::kClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::kReturn;
    case Qt::Key_Shift: return vk::kShift;
    case Qt::Key_Control: return vk::kControl;
    case Qt::Key_Alt: return vk::kMenu;
    case Qt::Key_Pause: return vk::kPause;
    case Qt::Key_CapsLock: return vk::kCapital;
    case Qt::Key_Escape: return vk::kEscape;
    case Qt::Key_Space: return vk::kSpace;
    case Qt::Key_PageUp: return vk::kPrior;
    case Qt::Key_PageDown: return vk::kNext;
    case Qt::Key_End: return vk::kEnd;
    case Qt::Key_Home: return vk::kHome;
    case Qt::Key_Left: return vk::kLeft;
    case Qt::Key_Up: return vk::kUp;
    case Qt::Key_Right: return vk::kRight;
    case Qt::Key_Down: return vk::kDown;
    case Qt::Key_Print: return vk::kSnapshot;
    case Qt::Key_Insert: return vk::kInsert;
    case Qt::Key_Delete: return vk::kDelete;
    case Qt::Key_Help: return vk::kHelp;
    // Key_Meta does not say which side was pressed, so the left key's code stands for both.
    case Qt::Key_Meta: return vk::kLWin;
    case Qt::Key_Menu: return vk::kApps;
    case Qt::Key_NumLock: return vk::kNumLock;
    case Qt::Key_ScrollLock: return vk::kScroll;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vk::kOem1;
    // From here on, characters found both on the pad and in the main block are told apart by the
    // keypad flag alone.
    case Qt::Key_Asterisk: return keypad ? vk::kMultiply : vk::kOem1;
    case Qt::Key_Equal: return vk::kOemPlus;
    case Qt::Key_Plus: return keypad ? vk::kAdd : vk::kOemPlus;
    case Qt::Key_Comma: return keypad ? vk::kSeparator : vk::kOemComma;
    case Qt::Key_Minus: return keypad ? vk::kSubtract : vk::kOemMinus;
    case Qt::Key_Period: return keypad ? vk::kDecimal : vk::kOemPeriod;
    case Qt::Key_Slash: return keypad ? vk::kDivide : vk::kOem2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_At: return vk::kOem3;
    case Qt::Key_BracketLeft: return vk::kOem4;
    case Qt::Key_Backslash: return vk::kOem5;
    case Qt::Key_BracketRight: return vk::kOem6;
    case Qt::Key_Apostrophe:
    case Qt::Key_AsciiCircum: return vk::kOem7;
    default: return 0;
  }
}

// The order of the tests is the rule: digit row, pad, fixed keys, symbols, US position. Each later
// step sees only what the earlier ones left at 0.
int32_t VirtualKeyFromFacts(const KeyFacts& facts) {
  if (facts.Keycode == 0) return VirtualKeyFromQtKey(facts.QtKey, facts.Keypad);
  // Without this the unsigned subtraction below would wrap round to a huge code.
  if (facts.Keycode < 8) return 0;
  // Keycode 11 is ev 3, so Digit(3 - 2 + 1) = Digit(2). The 0 key comes after 9 in code order (ev
  // 11) and needs its own case.
  const uint32_t ev = facts.Keycode - 8;
  // The digit row is the digit whatever the layout puts on it (AZERTY too).
  if (ev >= kEv1 && ev <= kEv0) return ev == kEv0 ? vk::Digit(0) : vk::Digit(int(ev - kEv1) + 1);
  // Only this step looks at Num Lock.
  if (int32_t pad = PadKey(ev, facts.NumLock)) return pad;
  if (int32_t fixed = FixedKey(ev)) return fixed;
  // The Japanese "\"/"_" key is VK_OEM_102, the "¥"/"|" key VK_OEM_5.
  if (ev == kEvRo && facts.Level0 == '\\') return vk::kOem102;
  // The kEvRo test has to come before this, since by its symbol alone a backslash is kOem5.
  if (int32_t bySymbol = VirtualKeyFromSymbols(facts.Level0, facts.Level1)) return bySymbol;
  // A main-block key that the layout has turned into a function key must not get the letter of its
  // US position.
  if (IsFunctionSymbol(facts.Level0)) return 0;
  // On a Russian layout the key with ev 16 types a Cyrillic letter, which the symbol tables do not
  // know; its place in the row, 16 - 16 = 0, gives "Q".
  return UsPositionKey(ev);
}

// Needs a keymap that is not null. The user's current modifiers play no part, because the state is
// a new one made here.
std::pair<xkb_keysym_t, xkb_keysym_t> KeySymbols(xkb_keymap* keymap, xkb_layout_index_t layout,
                                                 xkb_keycode_t keycode) {
  // The level of a key is chosen by its type from the modifiers, so ask a
  // state with no modifiers and one with Shift, each in the given layout.
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap), &xkb_state_unref);
  if (!state) return {XKB_KEY_NoSymbol, XKB_KEY_NoSymbol};
  const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  // A keymap without a Shift modifier gets an empty mask, and both levels then come out the same.
  const xkb_mod_mask_t shiftMask = shift == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t{1} << shift);
  // The last argument is the locked layout. Each call replaces the whole state, so the layout has
  // to be passed again together with Shift.
  xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
  const xkb_keysym_t level0 = xkb_state_key_get_one_sym(state.get(), keycode);
  xkb_state_update_mask(state.get(), shiftMask, 0, 0, 0, 0, layout);
  const xkb_keysym_t level1 = xkb_state_key_get_one_sym(state.get(), keycode);
  return {level0, level1};
}

// The decimal key types a decimal point or a separator when Num Lock is in force, hence the last
// two symbols. Operators are left out, as PadKey treats them alike either way.
bool IsKeypadDigitSymbol(xkb_keysym_t sym) {
  return (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) || sym == XKB_KEY_KP_Decimal ||
         sym == XKB_KEY_KP_Separator;
}

namespace {

// xkbcommon counts references, so the smart pointers give theirs back with its unref calls instead
// of using delete.
struct XkbContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct XkbKeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
using ContextPtr = std::unique_ptr<xkb_context, XkbContextDeleter>;
using KeymapPtr = std::unique_ptr<xkb_keymap, XkbKeymapDeleter>;

// The layouts the user types with. On X11 the server's keymap, read again
// when it no longer agrees with what the events report (the user switched
// keyboards). Elsewhere (Wayland) Qt keeps the compositor's keymap to itself,
// so the system's default keyboard (/etc/default/keyboard, else xkbcommon's
// default) stands in, and each key is checked against the event's symbol.
class KeymapSource {
 public:
  // Created at the first key event that needs a keymap. The keymaps handed out stay its property,
  // so callers must not unref them.
  static KeymapSource& Instance() {
    static KeymapSource source;
    return source;
  }

  // The X server's keymap, or null when it cannot be read.
  xkb_keymap* X11Keymap(bool refresh) {
    if (!context_) return nullptr;
    const auto now = std::chrono::steady_clock::now();
    // Reads the server at the first call, and later only for a refresh more than a second after
    // the last attempt. A refresh 0.4 s after it returns the stored keymap, so a run of events
    // that disagree does not fetch the keymap at each key.
    if (x11_tried_ && !(refresh && now - x11_built_at_ > std::chrono::seconds(1))) {
      return x11_keymap_.get();
    }
    // Noted before the work starts, so a failed attempt also uses up the first try and starts the
    // one-second wait.
    x11_tried_ = true;
    x11_built_at_ = now;
    xcb_connection_t* connection = desktop::X11Connection();
    // This and the failures below keep the previous keymap, which is null if none was ever read.
    if (!connection) return x11_keymap_.get();
    // The XKB extension must be set up on the connection before the keyboard device and its keymap
    // can be asked for.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                     nullptr)) {
      return x11_keymap_.get();
    }
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device == -1) return x11_keymap_.get();
    KeymapPtr fresh(
        xkb_x11_keymap_new_from_device(context_.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    // Frees the old keymap, so a pointer from an earlier call is dead after a refresh. Callers
    // must go on with the one returned now.
    if (fresh) x11_keymap_ = std::move(fresh);
    return x11_keymap_.get();
  }

  // Built at most once. A failed build is remembered too, and every later call then returns null.
  xkb_keymap* DefaultKeymap() {
    if (!context_) return nullptr;
    if (!default_tried_) {
      default_tried_ = true;
      default_keymap_.reset(BuildDefaultKeymap());
    }
    return default_keymap_.get();
  }

 private:
  KeymapSource() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

  // The caller takes over the reference returned, which may be null.
  xkb_keymap* BuildDefaultKeymap() {
    std::string model, layout, variant, options;
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      // The line XKBLAYOUT="jp,us" gives the name XKBLAYOUT and the value jp,us. Lines that start
      // with "#" or set some other variable do not match.
      static const QRegularExpression line(QStringLiteral("^\\s*(XKB\\w+)=\"?([^\"]*)\"?\\s*$"));
      while (!file.atEnd()) {
        const auto match = line.match(QString::fromUtf8(file.readLine()));
        if (!match.hasMatch()) continue;
        const std::string value = match.captured(2).toStdString();
        const QString name = match.captured(1);
        // If a name occurs twice, the later line wins.
        if (name == QLatin1String("XKBMODEL")) model = value;
        if (name == QLatin1String("XKBLAYOUT")) layout = value;
        if (name == QLatin1String("XKBVARIANT")) variant = value;
        if (name == QLatin1String("XKBOPTIONS")) options = value;
      }
    }
    xkb_rule_names names{};
    // Under the evdev rules a keycode is the Linux event code + 8, which is what
    // VirtualKeyFromFacts subtracts.
    names.rules = "evdev";
    // A null field leaves the choice to xkbcommon. The others point into the strings above, which
    // must live until the keymap is built.
    names.model = model.empty() ? nullptr : model.c_str();
    names.layout = layout.empty() ? nullptr : layout.c_str();
    // A variant is a form of one particular layout, so it is dropped when no layout was read.
    names.variant = layout.empty() || variant.empty() ? nullptr : variant.c_str();
    names.options = options.empty() ? nullptr : options.c_str();
    xkb_keymap* keymap = xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // Names from the file that do not compile must not cost the whole keymap, so xkbcommon's own
    // defaults are tried next.
    if (!keymap) keymap = xkb_keymap_new_from_names(context_.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return keymap;
  }

  ContextPtr context_;
  KeymapPtr x11_keymap_;
  bool x11_tried_ = false;
  std::chrono::steady_clock::time_point x11_built_at_{};
  KeymapPtr default_keymap_;
  bool default_tried_ = false;
};

// Compares without regard to case, so an "A" typed with Caps Lock still matches an unshifted "a".
// A missing symbol matches nothing.
bool SameLetterOrSymbol(xkb_keysym_t a, xkb_keysym_t b) {
  return a != XKB_KEY_NoSymbol && xkb_keysym_to_lower(a) == xkb_keysym_to_lower(b);
}

// Fills the symbols from the X server's keymap; false when it cannot be read.
bool SymbolsFromX11(KeyFacts& facts, xkb_keysym_t eventSym, uint32_t xState) {
  KeymapSource& source = KeymapSource::Instance();
  xkb_keymap* keymap = source.X11Keymap(false);
  // The caller then turns to the default keymap.
  if (!keymap) return false;
  xkb_layout_index_t layout = 0;
  xkb_keysym_t sym = SymbolUnderX11State(keymap, facts.Keycode, xState, &layout);
  // The event's symbol was made with the layout in use, so a different answer from the stored
  // keymap suggests that it is out of date. An event without a symbol proves nothing and causes no
  // refresh.
  if (eventSym != XKB_KEY_NoSymbol && sym != eventSym) {
    // Needs no second null test: a refresh that fails or comes too soon returns the keymap already
    // held. The layout is worked out again, since it may differ in the new one.
    keymap = source.X11Keymap(true);
    sym = SymbolUnderX11State(keymap, facts.Keycode, xState, &layout);
  }
  // The keymap does not know this key, or no state could be made.
  if (layout == XKB_LAYOUT_INVALID) return false;
  std::tie(facts.Level0, facts.Level1) = KeySymbols(keymap, layout, facts.Keycode);
  return true;
}

// Fills the symbols from the default keymap (Wayland, or X11 without XKB).
void SymbolsFromDefault(KeyFacts& facts, xkb_keysym_t eventSym, bool shift) {
  // The keymap may be null here; the function called allows for that.
  SymbolsFromGuessedKeymap(facts, KeymapSource::Instance().DefaultKeymap(), eventSym, shift);
}

}  // namespace

// What the key types under the modifier state an X event carries. The keymap must not be null;
// `layout` is always written, and stays XKB_LAYOUT_INVALID if no state can be made.
xkb_keysym_t SymbolUnderX11State(xkb_keymap* keymap, xkb_keycode_t keycode, uint32_t xState,
                                 xkb_layout_index_t* layout) {
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap), &xkb_state_unref);
  *layout = XKB_LAYOUT_INVALID;
  if (!state) return XKB_KEY_NoSymbol;
  // In an X event's state the low 8 bits are the modifiers and bits 13 and 14 the layout group,
  // with the mouse buttons between them. 0x2001 is Shift (0x01) in group 1, the second layout.
  xkb_state_update_mask(state.get(), xState & 0xff, 0, 0, 0, 0, (xState >> 13) & 3);
  *layout = xkb_state_key_get_layout(state.get(), keycode);
  return xkb_state_key_get_one_sym(state.get(), keycode);
}

// Finds the layout the user types with by its agreement with the event's symbol. If none agrees,
// that symbol is stored alone: with Shift down as Level1, leaving Level0 at 0, the case for which
// VirtualKeyFromSymbols has its shifted table.
void SymbolsFromGuessedKeymap(KeyFacts& facts, xkb_keymap* keymap, xkb_keysym_t eventSym, bool shift) {
  if (keymap) {
    // This is 0 for a key the keymap does not have, and the loop is then skipped.
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, facts.Keycode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
      const auto [level0, level1] = KeySymbols(keymap, layout, facts.Keycode);
      // The event may carry the shifted or the unshifted symbol, so either may match. The first
      // layout that fits wins: with "us,ru" a Cyrillic symbol passes over the first layout and
      // picks the second.
      if (SameLetterOrSymbol(level0, eventSym) || SameLetterOrSymbol(level1, eventSym)) {
        facts.Level0 = level0;
        facts.Level1 = level1;
        return;
      }
    }
  }
  (shift ? facts.Level1 : facts.Level0) = eventSym;
}

}  // namespace keymap

int32_t VirtualKeyFromEvent(const QKeyEvent& event) {
  keymap::KeyFacts facts;
  facts.QtKey = event.key();
  facts.Keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  const bool x11 = desktop::OnX11();
  const bool wayland = desktop::OnWayland();
  // Only on these two platforms is the scan code taken as an xkb keycode. Otherwise Keycode stays
  // 0, and VirtualKeyFromFacts goes by Qt's key code.
  if ((x11 || wayland) && event.nativeScanCode() != 0) {
    facts.Keycode = event.nativeScanCode();
    // On X11 and Wayland Qt's native virtual key is the xkb symbol the event produced.
    const xkb_keysym_t eventSym = event.nativeVirtualKey();
    // The pad key's own symbol says whether it typed a digit: Shift reverses
    // Num Lock for the pad, as it does on Windows.
    facts.NumLock = keymap::IsKeypadDigitSymbol(eventSym) ||
                    (eventSym == XKB_KEY_NoSymbol && facts.Keypad &&
                     keymap::VirtualKeyFromQtKey(facts.QtKey, true) >= vk::PadDigit(0));
    // The default keymap is tried on Wayland, and on X11 only after the server's keymap has
    // failed. The raw X state goes along because it holds the layout group, which Qt's own
    // modifiers do not show.
    if (!(x11 && keymap::SymbolsFromX11(facts, eventSym, event.nativeModifiers()))) {
      keymap::SymbolsFromDefault(facts, eventSym, event.modifiers().testFlag(Qt::ShiftModifier));
    }
  }
  return keymap::VirtualKeyFromFacts(facts);
}
