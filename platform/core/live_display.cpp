#include "live_display.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "core_poster.h"
#include "live_display_capture.h"
#include "live_display_clipboard.h"
#include "live_display_input.h"
#include "live_display_x11.h"
#include "live_session.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

QJsonObject halves(qint64 h, qint64 l) { return QJsonObject{{u"h"_s, h}, {u"l"_s, l}}; }

QJsonObject post(int scope, int type, uint32_t plugin, const QJsonArray& args, const QByteArray& text = {}) {
  QJsonObject command{{u"cmd"_s, u"post"_s},
                      {u"header"_s, QJsonObject{{u"scope"_s, scope},
                                                {u"type"_s, type},
                                                {u"id"_s, qint64(plugin)},
                                                {u"reserved"_s, 0},
                                                {u"args"_s, args}}}};
  if (!text.isNull()) {
    command.insert(u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, QString::fromUtf8(text)}}});
  }
  return command;
}

QJsonObject connectionFailed(uint32_t plugin) {
  return post(1, 0, plugin, QJsonArray{halves(plugin, 4), halves(0, kLiveDisplayLostError)});
}

void consoleLine(const QString& line) {
  std::fprintf(stderr, "[live_display] %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

using WriteFn = int32_t (*)(int64_t, const uint8_t*, int32_t, int32_t, int32_t);

}  // namespace

// The clipboard's owners of a live plug-in: its text on the display, the display's on the app's.
struct LiveClipboard {
  std::mutex mutex;
  std::unique_ptr<ClipboardOwner> onDisplay;
  std::unique_ptr<ClipboardOwner> onApp;
  std::atomic<bool> sendText{true};
  std::atomic<bool> acceptText{true};
};

constexpr int kClipboardTimeoutMs = 1000;

struct LiveDisplays::Session {
  ~Session() {
    if (clipboardWork.joinable()) clipboardWork.join();
  }
  // Ends the previous clipboard transfer and starts `work`.
  void clipboardTransfer(std::function<void()> work) {
    if (clipboardWork.joinable()) clipboardWork.join();
    clipboardWork = std::thread(std::move(work));
  }

  std::shared_ptr<LiveClipboard> clipboard = std::make_shared<LiveClipboard>();
  std::thread clipboardWork;
  std::mutex clipboardMutex;
  LiveDisplayAddress address;
  std::shared_ptr<LiveInput> input;
  std::unique_ptr<LiveCapture> capture;
  std::shared_ptr<std::atomic<bool>> lost = std::make_shared<std::atomic<bool>>(false);
};

LiveDisplays& LiveDisplays::instance() {
  static LiveDisplays displays;
  return displays;
}

bool LiveDisplays::isLiveSession(const char* session) {
  if (session == nullptr) return false;
  const size_t length = std::strlen(session);
  const size_t mark = std::strlen(kLiveSessionMark);
  return length >= mark && std::strcmp(session + length - mark, kLiveSessionMark) == 0;
}

QList<std::pair<qint64, QJsonObject>> LiveDisplays::connect(uint32_t plugin) {
  disconnect(plugin);
  auto session = std::make_shared<Session>();
  session->address = LiveDisplayAddress::fromEnvironment();
  QString error;
  std::unique_ptr<LiveInput> input = LiveInput::open(session->address, &error);
  if (!input) {
    if (firstReportOfOutage(session->address.display))
      consoleLine(u"display "_s + QString::fromLatin1(session->address.display) + u" is not there for plug-in "_s +
                QString::number(plugin) + u": "_s + error);
    return {{20, connectionFailed(plugin)}};
  }
  const int width = input->width();
  const int height = input->height();
  session->input = std::move(input);
  {
    std::lock_guard lock(_mutex);
    _sessions[plugin] = session;
    _displaysDown.erase(session->address.display);
  }
  // The core has the display's first frame before any view is bound, as a real host's first
  // frame arrives before the session builds its view.
  return {{20, post(1, 0, plugin, QJsonArray{halves(plugin, 3), halves(0, 0)})},
          {0, post(2, 0, plugin, QJsonArray{halves(0, 0)})},
          {0, post(2, 50, plugin, QJsonArray{halves(width, height), halves(0, 0)})}};
}

void LiveDisplays::disconnect(uint32_t plugin) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(_mutex);
    const auto found = _sessions.find(plugin);
    if (found == _sessions.end()) return;
    session = found->second;
    _sessions.erase(found);
  }
  if (session->capture) session->capture->stop();
}

bool LiveDisplays::firstReportOfOutage(const QByteArray& display) {
  std::lock_guard lock(_mutex);
  return _displaysDown.insert(display).second;
}

bool LiveDisplays::isLive(uint32_t plugin) const {
  std::lock_guard lock(_mutex);
  return _sessions.count(plugin) != 0;
}

std::shared_ptr<LiveInput> LiveDisplays::input(uint32_t plugin) const {
  std::lock_guard lock(_mutex);
  const auto found = _sessions.find(plugin);
  if (found == _sessions.end() || found->second->lost->load()) return nullptr;
  return found->second->input;
}

bool LiveDisplays::bind(uint32_t plugin, const char* viewId, uint32_t channel) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(_mutex);
    const auto found = _sessions.find(plugin);
    if (found == _sessions.end()) return false;
    session = found->second;
  }
  if (session->capture) session->capture->stop();
  session->capture.reset();
  auto write = reinterpret_cast<WriteFn>(::dlsym(RTLD_DEFAULT, "vn_texture_registry_write"));
  bool ok = false;
  const qint64 texture = viewId == nullptr ? 0 : QByteArray(viewId).toLongLong(&ok);
  if (write == nullptr || !ok) return true;  // nothing to paint into; the plug-in stays live

  const std::shared_ptr<LiveInput> input = session->input;
  const std::shared_ptr<std::atomic<bool>> lost = session->lost;
  const QString display = QString::fromLatin1(session->address.display);
  LiveCapture::Events events;
  events.frameWritten = [plugin] { CorePoster::instance().queue({post(2, 1, plugin, QJsonArray{})}); };
  events.sizeChanged = [plugin, input](int width, int height) {
    input->setSize(width, height);
    CorePoster::instance().queue({post(2, 5, plugin, QJsonArray{halves(width, height)})});
  };
  events.cursorShape = [plugin](const QByteArray& description) {
    CorePoster::instance().queue({post(2, 22, plugin, QJsonArray{}, description)});
  };
  events.cursorMoved = [plugin](int x, int y) {
    CorePoster::instance().queue({post(2, 23, plugin, QJsonArray{halves(x, y), halves(0, 0)})});
  };
  events.lost = [this, plugin, lost, display](const QString& reason) {
    if (lost->exchange(true)) return;
    if (firstReportOfOutage(display.toLatin1()))
      consoleLine(u"display "_s + display + u" of plug-in "_s + QString::number(plugin) + u" is gone: "_s + reason);
    CorePoster::instance().queue({connectionFailed(plugin)});
  };
  Q_UNUSED(channel);
  session->capture = std::make_unique<LiveCapture>(
      session->address,
      [write, texture](const uint8_t* pixels, int width, int height, int stride) {
        return write(texture, pixels, width, height, stride);
      },
      std::move(events));
  session->capture->start();
  return true;
}

bool LiveDisplays::unbind(uint32_t plugin) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(_mutex);
    const auto found = _sessions.find(plugin);
    if (found == _sessions.end()) return false;
    session = found->second;
  }
  if (session->capture) session->capture->stop();
  session->capture.reset();
  return true;
}

std::shared_ptr<LiveDisplays::Session> LiveDisplays::session(uint32_t plugin) const {
  std::lock_guard lock(_mutex);
  const auto found = _sessions.find(plugin);
  if (found == _sessions.end() || found->second->lost->load()) return nullptr;
  return found->second;
}

namespace {

// Moves the clipboard text from `from` to an owner on `to`; a console line when it cannot.
void moveClipboardText(const LiveDisplayAddress& from, const LiveDisplayAddress& to,
                       std::unique_ptr<ClipboardOwner> LiveClipboard::*owner, const std::shared_ptr<LiveClipboard>& state) {
  QString error;
  bool holdsNoText = false;
  const std::optional<QByteArray> text = readClipboardText(from, kClipboardTimeoutMs, &error, &holdsNoText);
  // A clipboard without text is nothing to carry, and no fault to tell; a display that is gone
  // has its one line from the capture (or the connect), not another one from here.
  if (!text && holdsNoText) return;
  const auto reachable = [](const LiveDisplayAddress& address) { return bool(openLiveDisplay(address)); };
  if (!text) {
    if (reachable(from)) consoleLine(u"clipboard of "_s + QString::fromLatin1(from.display) + u" not read: "_s + error);
    return;
  }
  std::unique_ptr<ClipboardOwner> taken = ClipboardOwner::take(to, *text, &error);
  if (!taken) {
    if (reachable(to)) consoleLine(u"clipboard of "_s + QString::fromLatin1(to.display) + u" not set: "_s + error);
    return;
  }
  std::lock_guard lock(state->mutex);
  (*state).*owner = std::move(taken);
}

}  // namespace

bool LiveDisplays::sendClipboard(uint32_t plugin) {
  const std::shared_ptr<Session> live = session(plugin);
  if (!live || !live->clipboard->sendText) return false;
  std::lock_guard lock(live->clipboardMutex);
  live->clipboardTransfer([state = live->clipboard, to = live->address] {
    moveClipboardText(appDisplayAddress(), to, &LiveClipboard::onDisplay, state);
  });
  return true;
}

bool LiveDisplays::fetchClipboard(uint32_t plugin) {
  const std::shared_ptr<Session> live = session(plugin);
  if (!live || !live->clipboard->acceptText) return false;
  std::lock_guard lock(live->clipboardMutex);
  live->clipboardTransfer([state = live->clipboard, from = live->address] {
    moveClipboardText(from, appDisplayAddress(), &LiveClipboard::onApp, state);
  });
  return true;
}

bool LiveDisplays::allowClipboard(uint32_t plugin, bool toRemote, bool text) {
  const std::shared_ptr<Session> live = session(plugin);
  if (!live) return false;
  (toRemote ? live->clipboard->sendText : live->clipboard->acceptText) = text;
  return true;
}

}  // namespace vn::core_standin
