// The window's menu on the client area, and numbers to and from the
// clipboard. The menu's last five items click the keys they name, so they
// run the keys' own handlers.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPointer>

#include "core/clipboard_text.h"
#include "ui/accessibility/accessibility.h"
#include "ui/report/error_box.h"
#include "ui/window/calculator_menu.h"
#include "ui/window/calculator_window.h"
#include "ui/window/clipboard.h"

CalculatorContextMenu* CalculatorWindow::CalculatorMenu() {
  if (calculator_menu_) return calculator_menu_;
  calculator_menu_ = new CalculatorContextMenu(this);
  CalculatorContextMenu& menu = *calculator_menu_;
  // Queued: the menu is gone before a dialog opens or the look changes.
  auto run = [this](QAction* action, auto what) {
    connect(
        action, &QAction::triggered, this, [this, what] { RunReporting([&] { what(this); }); },
        Qt::QueuedConnection);
  };
  run(menu.Copy, [](CalculatorWindow* form) { form->MenuCopyClick(form); });
  run(menu.Paste, [](CalculatorWindow* form) { form->MenuPasteClick(form); });
  run(menu.LoadPicture, [](CalculatorWindow* form) { form->Key(KeyRole::Load)->click(); });
  run(menu.DefaultPicture, [](CalculatorWindow* form) { form->Key(KeyRole::Default)->click(); });
  run(menu.PlainLook, [](CalculatorWindow* form) { form->Key(KeyRole::Picture)->click(); });
  run(menu.KeyColor, [](CalculatorWindow* form) { form->Key(KeyRole::Color)->click(); });
  run(menu.Help, [](CalculatorWindow* form) { form->Key(KeyRole::Help)->click(); });
  // What the items show follows the window and the clipboard as they are now.
  connect(&menu, &QMenu::aboutToShow, this, [this] {
    calculator_menu_->Copy->setEnabled(CopiedText(main_text_).has_value());
    // Greyed until the clipboard's owner has answered.
    calculator_menu_->Paste->setEnabled(false);
    AskClipboardNumber(calculator_menu_,
                       [paste = QPointer<QAction>(calculator_menu_->Paste)](std::optional<double> n) {
                         if (paste) paste->setEnabled(n.has_value());
                       });
    calculator_menu_->PlainLook->setChecked(!PictureMode());
  });
  return calculator_menu_;
}

void CalculatorWindow::ShowCalculatorMenu(std::optional<QPoint> global) {
  CalculatorContextMenu* menu = CalculatorMenu();
  menu->popup(global.value_or(MainDisplayPanel->mapToGlobal(QPoint(0, MainDisplayPanel->height()))));
  // Keys go to the menu at once; no item is chosen yet.
  menu->setActiveAction(nullptr);
}

// A right-click anywhere on the client area, over any control; the title
// strip keeps its window menu. The Menu key arrives as a key-down first and
// opens the menu from there, on every platform alike: the menu event that
// some platforms send after it is left alone.
void CalculatorWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard || !Client->geometry().contains(event->pos())) {
    event->ignore();
    return;
  }
  event->accept();
  ShowCalculatorMenu(event->globalPos());
}

void CalculatorWindow::MenuCopyClick(QObject*) {
  const std::optional<std::string> text = CopiedText(main_text_);
  if (!text) return;
  const QString copied = QString::fromStdString(*text);
  PutOnClipboard(copied);
  Announce(this, QCoreApplication::translate("ScreenReader", "Copied %1").arg(copied));
}

// The number lands when the clipboard's owner answers; keys typed meanwhile
// are taken at once.
void CalculatorWindow::MenuPasteClick(QObject*) {
  AskClipboardNumber(this, [this](std::optional<double> number) {
    if (number) RunReporting([&] { EnterNumber(*number); });
  });
}
