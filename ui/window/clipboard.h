// Numbers and the desktop's clipboard: Copy's text goes on the clipboard
// and, where the desktop has one (X11), on the primary selection that a
// middle click pastes; Paste reads the clipboard only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

void PutOnClipboard(const QString& text);

// The one number the clipboard's text holds (see PastedNumber), or nothing.
// Asked through Qt, which waits for the clipboard's owner.
std::optional<double> NumberOnClipboard();

// The same without waiting for the owner: `done` gets the answer on the
// window's thread, unless `context` is gone by then. At once where it is
// at hand (this program owns the clipboard, or the platform is not X11);
// on X11 it is asked on a thread of its own, and an owner that does not
// answer within 5 s counts as an empty clipboard, while the window goes on.
void AskClipboardNumber(QObject* context, std::function<void(std::optional<double>)> done);
