// Numbers and the desktop's clipboard: Copy's text goes on the clipboard
// and, where the desktop has one (X11), on the primary selection that a
// middle click pastes; Paste reads the clipboard only.
#pragma once

#include <QString>
#include <optional>

void PutOnClipboard(const QString& text);

// The one number the clipboard's text holds (see PastedNumber), or nothing.
std::optional<double> NumberOnClipboard();
