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

// Installs the interfaces of the program's own control kinds, once per
// process. Call it before the first control is built, so that no control is
// ever presented with Qt's generic interface.
void InstallAccessibleInterfaces();

// Sets a control's spoken name and description; an empty name leaves the
// control read by its caption.
void SetAccessibleTexts(QWidget* control, std::string_view name, std::string_view description = {});

// Names the title bar and its buttons; the bar is read by the window's title.
void NameTitleBar(QWidget* titleBar, const QString& title);

// The spoken name of a calculator key, by its SpeedButton number; empty for
// numbers without a key.
QString KeyAccessibleName(int number);
