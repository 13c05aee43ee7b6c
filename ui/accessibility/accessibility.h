#pragma once
// What a screen reader learns about the window and hears of it: the roles
// of the program's own control kinds, which Qt would otherwise present as
// anonymous panes, the live text of the controls that paint their own, the
// display that holds the screen reader's focus, and what each command
// changed. The names and descriptions themselves come from the layout
// table, where each control is described once.
//
// Nothing here knows the controls' classes: each kind declares its role
// (SetAccessibleRole) or offers its text (ReadableTextSource) itself.

#include <QAccessible>
#include <QString>
#include <string_view>

class QAbstractButton;
class QWidget;

// Installs the interfaces of the program's own control kinds, once per
// process. Call it before the first control is built, so that no control is
// ever presented with Qt's generic interface.
void InstallAccessibleInterfaces();

// What `control`, a widget of the program's own kind, is to a screen reader
// (a pane, a picture, a title bar). Call it from the control's constructor.
void SetAccessibleRole(QWidget* control, QAccessible::Role role);

// A control that paints its own one line of text, so Qt knows nothing of it.
// Its interface reads the text live whenever a screen reader asks: as its
// name (unless it has one of its own), its value and its text.
class ReadableTextSource {
 public:
  virtual const QString& Caption() const = 0;
  // Where the text starts, in the control's coordinates.
  virtual int TextLeft() const = 0;

 protected:
  ~ReadableTextSource() = default;
};

// Tells screen readers that the text of `control` (a ReadableTextSource) changed
// from `before` to `after`. Nothing for the display that holds their focus:
// they would take its changes for typing and speak what was deleted; its
// changes are announced instead.
void TellTextChanged(QWidget* control, const QString& before, const QString& after);

// Sets a control's spoken name and description; an empty name leaves the
// control read by its caption.
void SetAccessibleTexts(QWidget* control, std::string_view name, std::string_view description = {});

// Whether a screen reader listens (Qt's accessibility is active), or tests
// on a platform without accessibility pretend one does.
bool ScreenReaderListens();
void PretendScreenReaderListens(bool pretend);

// Makes `display` (a ReadableTextSource) the place of the screen reader's focus:
// whenever its window is active and no control holds the keyboard focus
// (the window takes the keys itself), the display reports itself focused,
// and it says so on each return to the window. Screen readers follow the
// focus, so they speak the display on coming to the window and read it when
// asked where the user is. The keyboard focus itself is left alone: the keys
// still go to the window, which never becomes a target for input methods.
void MakeScreenReaderFocus(QWidget* display);

// Whether `display` reports the screen reader's focus now.
bool HasScreenReaderFocus(const QWidget* display);

// Has a screen reader speak `text` now, whatever holds the focus: a
// notification of a status bar that is never drawn shows with `text` as its
// name. Screen readers drop text and name changes of controls they are not
// on, so this is how a change of the displays reaches the user. Nothing
// happens while no screen reader listens.
void Announce(QWidget* window, const QString& text);

// The captions of a panel's shown ReadableTextSource children in reading order,
// row by row and left to right: a row that starts in the left column begins
// a sentence, one indented goes on with the sentence above.
QString ReadingText(const QWidget* panel);

// What a screen reader hears of a command: the main display after a digit,
// an operator, a clear (never a blank: the display always holds a number),
// the memory display after a memory command, the help panel's words as it
// shows and the main display again as it hides. The operator indicator is
// not read on its own: an operator key is answered with the running result.
class CommandSpeech {
 public:
  // The displays (ReadableTextSource controls), the help panel and its button.
  CommandSpeech(const QWidget& main, const QWidget& op, const QWidget& memory, const QWidget& helpPanel,
                const QAbstractButton& helpButton);

  // Runs `command` and has what it changed spoken; a command that fails is
  // not heard.
  template <class Command>
  void Run(Command&& command) {
    const Seen before = See();
    command();
    SpeakChanges(before);
  }

 private:
  struct Seen {
    QString Main, Operator, Memory;
    bool HelpShown = false;
    bool ButtonFocused = false;
  };
  Seen See() const;
  void SpeakChanges(const Seen& before) const;

  const QWidget &main_, &operator_, &memory_, &help_panel_;
  const QAbstractButton& help_button_;
};
