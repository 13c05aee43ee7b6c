#include "ui/window/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/clipboard_text.h"

void PutOnClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

std::optional<double> NumberOnClipboard() {
  const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  if (text.isEmpty()) return std::nullopt;
  return PastedNumber(text.toStdString());
}
