#pragma once
// What a screen reader learns about the window: roles for the program's own
// control kinds, which Qt would otherwise present as anonymous panes, and the
// live text of every label. The names and descriptions themselves come from
// the layout table, where each control is described once.
//
// The labels paint their own text, so Qt knows nothing of it: the interfaces
// installed here read the text live whenever a screen reader asks, as a name
// (labels without a name of their own), a value and a text.

#include <QString>
#include <string_view>

class QWidget;
class TLabel;

// Installs the interfaces of the program's own control kinds, once per
// process. Call it before the first control is built, so that no control is
// ever presented with Qt's generic interface.
void InstallAccessibleInterfaces();

// Sets a control's spoken name and description; an empty name leaves the
// control read by its caption.
void SetAccessibleTexts(QWidget* control, std::string_view name, std::string_view description = {});

// Names the title bar and its buttons; the bar is read by the window's title.
void NameTitleBar(QWidget* titleBar, const QString& title);

// Whether a screen reader listens (Qt's accessibility is active), or tests
// on a platform without accessibility pretend one does.
bool ScreenReaderListens();
void PretendScreenReaderListens(bool pretend);

// Makes `display` the place of the screen reader's focus: whenever its window
// is active and no control holds the keyboard focus (the window takes the
// keys itself), the display reports itself focused, and it says so on each
// return to the window. Screen readers follow the focus, so they speak the
// display on coming to the window and read it when asked where the user is.
// The keyboard focus itself is left alone: the keys still go to the window,
// which never becomes a target for input methods.
void MakeScreenReaderFocus(TLabel* display);

// Whether `display` reports the screen reader's focus now.
bool HasScreenReaderFocus(const TLabel* display);

// Has a screen reader speak `text` now, whatever holds the focus: a
// notification of a status bar that is never drawn shows with `text` as its
// name. Screen readers drop text and name changes of controls they are not
// on, so this is how a change of the displays reaches the user. Nothing
// happens while no screen reader listens.
void Announce(QWidget* window, const QString& text);

// The captions of a panel's shown labels in reading order, row by row and
// left to right: a row that starts in the left column begins a sentence, one
// indented goes on with the sentence above.
QString ReadingText(const QWidget* panel);
