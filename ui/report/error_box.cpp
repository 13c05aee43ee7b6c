#include "ui/report/error_box.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <new>

#include "base/errors.h"
#include "ui/report/app_title.h"

namespace {

ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}

// Boxes open inside one another; a handler that fails on every event the box
// itself causes must not nest them without end.
int g_boxDepth = 0;
constexpr int kMaxBoxDepth = 8;

QString TextOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return QString::fromStdString(ErrorText(e.Message()));
  } catch (const std::bad_alloc&) {
    return QString::fromStdString(ErrorText(std::string(msg::kOutOfMemory)));
  } catch (const std::exception& e) {
    return QString::fromStdString(ErrorText(e.what()));
  } catch (...) {
    return QStringLiteral("Unknown failure.");
  }
}

// A message box whose Ctrl+C copies caption, text and buttons, as the
// system's message boxes do, so a user can paste the message into a report.
class MessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      const QString rule = QStringLiteral("---------------------------\n");
      QString buttonTexts;
      for (const QAbstractButton* button : buttons()) buttonTexts += button->text() + QStringLiteral("   ");
      if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') +
                           rule + buttonTexts + QLatin1Char('\n') + rule);
      }
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  ErrorReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

std::string ErrorText(std::string message) {
  if (message.empty()) return message;
  // Step back over UTF-8 continuation bytes to the last character's first byte.
  std::size_t last = message.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80) --last;
  if (static_cast<unsigned char>(message[last]) > '.') message += '.';
  return message;
}

void ShowException(std::exception_ptr failure) noexcept {
  if (!failure) return;
  try {
    // Whoever holds the mouse would otherwise keep it while the box is up.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QString text = TextOf(failure);
    if (g_boxDepth >= kMaxBoxDepth) return;
    ++g_boxDepth;
    struct DepthGuard {
      ~DepthGuard() { --g_boxDepth; }
    } guard;
    const QString caption = ApplicationTitle();
    if (Reporter()) {
      Reporter()(caption, text);
    } else {
      ShowErrorBox(caption, text);
    }
  } catch (...) {
    // A report that fails itself (no memory for the box) has nowhere to go.
  }
}

namespace {

// One button captioned "OK" that Enter, Esc and the close box all press.
void AddOkButton(QMessageBox& box) {
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
}

}  // namespace

void ShowErrorBox(const QString& caption, const QString& text) {
  QPointer<QWidget> previous = QApplication::activeWindow();
  MessageBox box(QMessageBox::Critical, caption, text, QMessageBox::NoButton);
  AddOkButton(box);
  box.setTextFormat(Qt::PlainText);  // paths in messages are no markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (previous && previous->isVisible()) previous->activateWindow();
}

void ShowAlreadyRunning(const QString& caption) {
  MessageBox box(QMessageBox::NoIcon, caption,
                 QString::fromUtf8(msg::kAlreadyRunning.data(), qsizetype(msg::kAlreadyRunning.size())),
                 QMessageBox::NoButton);
  AddOkButton(box);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

namespace {

// Whether showing a modal box now would run an event loop inside painting.
bool IsPaintingEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater: return true;
    default: return false;
  }
}

}  // namespace

bool DeliverReportingFailures(const QEvent* event, const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    std::exception_ptr failure = std::current_exception();
    if (event && IsPaintingEvent(event) && qApp) {
      // The box's own event loop must not run inside a paint: report once
      // the paint is over.
      QMetaObject::invokeMethod(
          qApp, [failure] { ShowException(failure); }, Qt::QueuedConnection);
    } else {
      ShowException(failure);
    }
    return false;
  }
}
