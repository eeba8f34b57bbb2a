/*
 * Lets the flash transfer singletons run in a test without windows, network or stored settings.
 * The fixture installs a recording implementation of the services, which answers from plain fields
 * and writes down what it is asked to do. A test sets those fields, calls the detector or the
 * window creator, and then inspects `calls`, `sent` or the stored values. Both the services and
 * the singletons outlive a single test, so the fixture resets them around each one.
 */
#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "app_main_windows_listener_manager.h"
#include "app_window_create_file_flash_transfer.h"
#include "file_flash_transfer_detector.h"
#include "file_flash_transfer_services.h"
#include "main_window_listener.h"
#include "qstring_print.h"
#include "vn_host.h"

namespace flash_test {

using namespace Qt::Literals::StringLiterals;

// A host as the host list holds it; remote id "-1" is this PC.
inline std::shared_ptr<VNHost> host(const QString& remoteId, bool online = true) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"state"_s, QCborMap{{u"state"_s, online}}}});
}

// One message to another window, kept whole so that a test can check both the address and the
// payload.
struct Sent {
  QString method;
  QString windowId;
  QCborMap payload;
};

// Everything the flash transfer reaches outside, recorded; the test sets each answer.
class RecordingFlashServices final : public FileFlashTransferServices {
 public:
  std::optional<QString> flashRemoteId() override { return remoteId; }
  QCoro::Task<> setFlashRemoteId(std::optional<QString> id) override {
    remoteId = id;
    // The id is quoted so that an empty one, written as '', can be told from an unset one, written
    // as none.
    calls << u"setFlashRemoteId "_s + (id ? u"'"_s + *id + u"'"_s : u"none"_s);
    co_return;
  }
  bool flashEnabled() override { return enabled; }
  QCoro::Task<> setFlashEnabled(bool on) override {
    enabled = on;
    calls << (on ? u"setFlashEnabled true"_s : u"setFlashEnabled false"_s);
    co_return;
  }
  QList<std::shared_ptr<VNHost>> remoteHosts() override { return hosts; }
  // Answers null for an id outside `hosts`, which is how a test sets up a stored id that the list
  // lacks.
  std::shared_ptr<VNHost> hostOf(const QString& id) override {
    for (const auto& h : hosts) {
      if (h->remoteId() == id) return h;
    }
    return nullptr;
  }
  // The host is taken by value, so the coroutine holds its own reference for as long as it runs.
  QCoro::Task<QList<bool>> loadDetail(std::shared_ptr<VNHost> loaded) override {
    calls << u"loadDetail "_s + loaded->remoteId();
    QList<bool> answer = detailAnswer;
    co_return answer;
  }
  bool canSetFileFlash(const VNHost& h) override { return flashCapable.contains(h.remoteId()); }
  // Listeners are dropped, so no event arrives by itself; a test calls the listener's method
  // directly, as serviceLinkUp() does.
  void addHostListener(const std::shared_ptr<IHostMgrListener>&) override {}
  void addServiceStateListener(const std::shared_ptr<IVNRPCStateListener>&) override {}
  QCoro::Task<QStringList> fileWindowIds(QString) override {
    // Queued answers are used up first, one per call, and then `sessionWindows` answers from there
    // on. With an empty list followed by {"12"}, the first call finds no window and the second
    // finds one, as if it had opened in between.
    if (!windowIdAnswers.empty()) {
      QStringList next = windowIdAnswers.front();
      windowIdAnswers.pop_front();
      co_return next;
    }
    QStringList windows = sessionWindows;
    co_return windows;
  }
  QCoro::Task<PluginState> fileFeatureState(QString, QString) override {
    const PluginState state = featureState;
    co_return state;
  }
  QCoro::Task<bool> canAutoLogin(std::shared_ptr<const VNHost>) override {
    const bool answer = autoLogin;
    co_return answer;
  }
  bool singlePointShowingDialog() override { return false; }
  QCoro::Task<bool> singlePointCheck() override {
    const bool answer = singlePointAllows;
    co_return answer;
  }
  QCoro::Task<> openFileSession(std::shared_ptr<VNHost> opened, bool isShowAtOnce) override {
    calls << u"openFileSession "_s + opened->remoteId() + (isShowAtOnce ? u" shown"_s : u" hidden"_s);
    co_return;
  }
  void showDeviceList() override { calls << u"showDeviceList"_s; }
  QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId, QCborMap payload) override {
    // Recorded before the answer is given, so the message is listed whatever `windowAnswer` holds.
    sent.push_back({method, windowId, payload});
    QCborValue answer = windowAnswer;
    co_return answer;
  }
  // Into the main engine's table too, so that the senders reach the handlers as in the program.
  void addHandler(const QString& method, WindowMethod handler) override {
    // The copy has to be stored first, because the next line moves the handler away.
    handlers[method] = handler;
    AppMainWindowsListenerManager::share().addMethodListener(method, std::move(handler));
  }
  qint64 currentSender() override { return sender; }
  void track(const QString& page, const QString& action) override { calls << u"track "_s + page + u" "_s + action; }
  void listenFileDrags(std::function<void(const QVariant&)> onEvent) override { dragListener = std::move(onEvent); }
  QString currentLocale() override { return u"en"_s; }
  // Only a window that does not exist yet reports an id through `created`; a repeated call is just
  // logged, as for showing the same window again. After closeWindow() the next call reports an id
  // once more.
  QCoro::Task<> createOrShowWindow(QString keyCode, QString rootType, QString startData,
                                   std::function<void(QString)> created) override {
    calls << u"createOrShowWindow "_s + keyCode + u" "_s + rootType;
    lastStartData = QJsonDocument::fromJson(startData.toUtf8()).object();
    if (!windowExists) {
      // Set before the callback, so that a further request made from inside it does not create a
      // second window.
      windowExists = true;
      created(nextWindowId);
    }
    co_return;
  }
  QCoro::Task<> closeWindow(QString windowId) override {
    calls << u"closeWindow "_s + windowId;
    windowExists = false;
    co_return;
  }
  QCoro::Task<> hideTitleBar(qint64 windowId) override {
    calls << u"hideTitleBar "_s + QString::number(windowId);
    co_return;
  }
  QCoro::Task<> hideAtOnce(qint64 windowId) override {
    calls << u"hideAtOnce "_s + QString::number(windowId);
    co_return;
  }
  QCoro::Task<> placeWindow(qint64 windowId, int width, int height, FlashWindowAlignment alignment, int vertical,
                            int horizontal, bool onMouse) override {
    // A strip placed by the mouse's monitor reads for example "place 7 280x40 bottomRight v20 h24
    // mouse". The vertical margin comes before the horizontal one, as in the parameters.
    calls << u"place %1 %2x%3 %4 v%5 h%6 %7"_s.arg(windowId)
                 .arg(width)
                 .arg(height)
                 .arg(alignment == FlashWindowAlignment::bottomRight ? u"bottomRight"_s : u"other"_s)
                 .arg(vertical)
                 .arg(horizontal)
                 .arg(onMouse ? u"mouse"_s : u"current"_s);
    co_return;
  }

  // Keeps the order of the calls. A prefix is enough because each line starts with the method name
  // and its arguments follow.
  QStringList callsStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(prefix)) found << call;
    }
    return found;
  }
  QList<Sent> sentNamed(const QString& method) const {
    QList<Sent> found;
    for (const Sent& s : sent) {
      if (s.method == method) found << s;
    }
    return found;
  }

  // Has three meanings: unset leaves room for an automatic choice, an empty text means no flash
  // host is wanted, and anything else is the chosen id.
  std::optional<QString> remoteId;
  bool enabled = true;
  QList<std::shared_ptr<VNHost>> hosts;
  QStringList flashCapable;
  // A single true stands for a detail load that succeeded, which is the default.
  QList<bool> detailAnswer{true};
  QStringList sessionWindows;
  // Takes precedence over `sessionWindows` until it is empty.
  std::deque<QStringList> windowIdAnswers;
  PluginState featureState = PluginState::success;
  bool autoLogin = true;
  bool singlePointAllows = true;
  QCborValue windowAnswer;
  qint64 sender = 0;
  QString nextWindowId = u"7"_s;
  bool windowExists = false;
  QJsonObject lastStartData;
  QStringList calls;
  QList<Sent> sent;
  QHash<QString, WindowMethod> handlers;
  std::function<void(const QVariant&)> dragListener;
};

class FlashTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<RecordingFlashServices>();
    // Installed before the resets, so that anything they reach outside goes to the recorder.
    FileFlashTransferServices::install(services);
    // These instances live as long as the process, so a choice or window id left by an earlier
    // test would otherwise carry over.
    FileFlashTransferDetector::instance().resetForTest();
    AppWindowCreateFileFlashTransfer::instance().resetForTest();
    MainWindowListener::instance().resetForTest();
  }
  void TearDown() override {
    // Takes the recorder out again, so the next test starts without this one's answers.
    FileFlashTransferServices::install(nullptr);
    AppWindowCreateFileFlashTransfer::instance().resetForTest();
  }

  // This PC and the flash host "80", stored, online.
  void withFlashHost() {
    // The id is stored as well, so the detector finds the host without an automatic choice and
    // without the service link.
    services->hosts = {host(u"-1"_s), host(u"80"_s)};
    services->flashCapable = {u"80"_s};
    services->remoteId = u"80"_s;
  }
  // Calls the detector's state callback directly, since the recorder registers no listeners. Tests
  // of the automatic choice need this first.
  void serviceLinkUp() { FileFlashTransferDetector::instance().callbackVNRPCStateNotify(1, {}); }

  std::shared_ptr<RecordingFlashServices> services;
};

}  // namespace flash_test
