/*
 * Puts text on the clipboard and reads a number back, either directly through Qt or, on X11 when
 * another program owns the clipboard, through a reader thread. The thread only reads and parses;
 * its result returns as a queued call, so the waiting list is touched on the reader object's own
 * thread and needs no lock.
 */
#include "ui/window/clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/clipboard_text.h"
#include "ui/desktop/platform.h"
#include "ui/desktop/x11_clipboard.h"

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

namespace {

constexpr int kOwnerPatienceMs = 5000;

std::optional<double> NumberIn(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return PastedNumber(*text);
}

// One read at a time on a thread of its own; the askers meanwhile share its
// answer. Lives with the application object, whose end cancels a read
// still waiting.
class ClipboardReader final : public QObject {
 public:
  using DoneCallback = std::function<void(std::optional<double>)>;

  explicit ClipboardReader(QObject* parent) : QObject(parent) {
    if (::pipe2(cancel_, O_CLOEXEC) != 0) cancel_[0] = cancel_[1] = -1;
  }
  // The byte in the pipe comes first, to wake a waiting read; the descriptors close only after the
  // join, since the thread still uses the read end.
  ~ClipboardReader() override {
    if (cancel_[1] >= 0) [[maybe_unused]]
      ssize_t ignored = ::write(cancel_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : cancel_) {
      if (fd >= 0) ::close(fd);
    }
  }

  void Ask(QPointer<QObject> context, DoneCallback done) {
    waiting_.emplace_back(std::move(context), std::move(done));
    // The thread stays joinable after its function ends, until Answer joins it, so a request
    // arriving in between is still served.
    if (thread_.joinable()) return;  // already asked: its answer serves
    try {
      thread_ = std::thread([this, cancel = cancel_[0]] {
        const std::optional<double> number = NumberIn(x11::ReadClipboardText(cancel, kOwnerPatienceMs));
        QMetaObject::invokeMethod(
            this, [this, number] { Answer(number); }, Qt::QueuedConnection);
      });
    } catch (const std::system_error&) {
      Answer(std::nullopt);  // no thread: as if the owner had not answered
    }
  }

 private:
  void Answer(std::optional<double> number) {
    // Joining first makes the thread slot free, so a callback that asks again starts a new read.
    if (thread_.joinable()) thread_.join();
    // The list is emptied before the loop, so a callback that asks again cannot disturb the
    // iteration.
    for (auto& [context, done] : std::exchange(waiting_, {})) {
      if (context) done(number);
    }
  }

  std::thread thread_;
  int cancel_[2] = {-1, -1};
  std::vector<std::pair<QPointer<QObject>, DoneCallback>> waiting_;
};

}  // namespace

void AskClipboardNumber(QObject* context, std::function<void(std::optional<double>)> done) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Qt answers these without asking another program.
  if (!desktop::OnX11() || clipboard->ownsClipboard()) {
    // Here the callback runs before this function returns.
    done(NumberOnClipboard());
    return;
  }
  // Becomes null when the application object deletes the reader.
  static QPointer<ClipboardReader> reader;
  if (!reader) reader = new ClipboardReader(QCoreApplication::instance());
  reader->Ask(context, std::move(done));
}
