#pragma once
// What a screen reader learns about the window: a spoken name (and where
// useful a description) for every key, display, the help panel and the title
// bar, and roles for the window's own controls, which Qt would otherwise
// present as anonymous panes.
//
// The labels paint their own text, so Qt knows nothing of it: the interfaces
// installed here read the text live whenever a screen reader asks.

#include <QString>

class QWidget;
class TForm5;

// Names the window's controls and installs the interfaces of the program's
// own control kinds (once per process). Changes nothing a user sees.
void SetAccessibleNames(TForm5& form);

// The spoken name of a calculator key, by its SpeedButton number; empty for
// numbers without a key.
QString KeyAccessibleName(int number);
