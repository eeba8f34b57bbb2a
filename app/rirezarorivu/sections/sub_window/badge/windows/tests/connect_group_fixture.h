/*
 * Builds the window from a start map, feeds it messages and keeps what comes out in separate
 * records. A test calls open(), then deliver(), and reads the result from the view model, from
 * operations() for the window host, from callsOf() for the service, from toMain for the main
 * window, or from the services object. The service lives for the whole suite while the rest is
 * renewed for each test, so mark separates a test's requests from earlier ones. The window's
 * timers follow the manual clock, whereas waitUntil() and settle() measure real time.
 */
#pragma once

// The connection-group window in this process, as its engine runs it: the stand-in service Tarvel
// with its main client loaded, an in-memory window host that records what the window asks of its
// own window, and a clock the test drives.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "control_utils.h"
#include "fake_multi_window.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "manual_time_source.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_badge_connect_group_widget.h"

namespace vn::test {

using namespace Qt::Literals::StringLiterals;

// What the window asks of other subsystems, answered and recorded here.
class ConnectGroupTestServices final : public UbwBadgeConnectGroupServices {
 public:
  bool signedIn = true;
  // The optional allows a third answer besides yes and no: an empty value for a mouse whose origin
  // is not known.
  std::optional<bool> localMouse = true;
  bool mouseFails = false;
  QList<QStringList> events;
  QStringList handOvers;
  QStringList toasts;
  QStringList openedUrls;
  QHash<qint64, qint64> masks;
  double width = 1920;
  double height = 1080;

  QCoro::Task<bool> accountIsLogined() override { co_return signedIn; }
  QCoro::Task<std::optional<bool>> isLocalMouse() override {
    // Thrown inside the coroutine, so the window meets it where it awaits the answer.
    if (mouseFails) throw std::runtime_error("the mouse helper is gone");
    co_return localMouse;
  }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << QStringList{page, action, value};
  }
  qint64 rightsMask(qint64 index) override {
    // An index without an entry falls through to the real lookup. The tests that save a mask with
    // savedRights() depend on this, so masks must stay empty for them.
    return masks.contains(index) ? masks.value(index) : UbwBadgeConnectGroupServices::rightsMask(index);
  }
  QCoro::Task<> openFastcodeDesktopConnect(QString fastCode) override {
    handOvers << fastCode;
    co_return;
  }
  void showToast(QWidget*, const QString& text) override { toasts << text; }
  QCoro::Task<bool> openUrl(QString url) override {
    openedUrls << url;
    co_return true;
  }
  double deviceWidth() override { return width; }
  double deviceHeight() override { return height; }
};

class ConnectGroupTest : public ::testing::Test {
 protected:
  static constexpr qint64 kWindowId = 7;

  // One service serves the whole suite, so its request list and saved properties carry over from
  // test to test.
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }

  void SetUp() override {
    ASSERT_NE(service, nullptr);
    // These managers are shared by the whole process, so whatever an earlier test registered has
    // to go before the new window signs itself in.
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    // Set before init(), so that anything asked of the window host from here on reaches the fake.
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    ControlUtils::resetForTest();
    UbwBadgeConnectGroupServices::install(services);
    host.operationAnswer = [this](const FakeMultiWindow::Operation& op) -> QCborValue {
      // Only the frame question gets a real answer. The member is read at each call, so a test can
      // move the window by assigning frame before the next message.
      if (op.operation == u"frame"_s) return frame;
      return QCborValue(QCborValue::Null);
    };
    // What the window sends the main window, as the main window's table receives it.
    for (const QString& method : {u"connectRemoteLoginTips"_s, u"methodRightBottomDelete"_s}) {
      AppMainWindowsListenerManager::share().addMethodListener(
          method, syncWindowMethod([this, method](const QCborMap& payload) -> QCborValue {
            toMain << std::make_pair(method, payload);
            return QCborValue(QCborValue::Null);
          }));
    }
    control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"stop_plugin"_s}, {u"clear"_s, true}});
    // Taken last, so the requests of earlier tests and of this setup are not counted.
    mark = service->requests().size();
  }
  void TearDown() override {
    // The window goes first, while the services and the host are still in place, because its end
    // stops the listed connections and may use both.
    window.reset();
    ControlUtils::resetForTest();
    UbwBadgeConnectGroupServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }

  // One controller as the service describes it. Session and client id derive from the index, so
  // index 3 gives "s3" and "c3".
  static QCborMap entry(qint64 index, const QString& plugin, const QString& os = u"Windows"_s,
                        const QString& peer = u"Ann"_s, qint64 stamp = 0) {
    return {{u"index"_s, index},     {u"newsCppIndex"_s, index}, {u"plugin"_s, plugin},  {u"os"_s, os},
            {u"peername"_s, peer},   {u"session"_s, QString(u"s"_s + QString::number(index))},
            {u"newsTimeStamp"_s, stamp}, {u"clientid"_s, QString(u"c"_s + QString::number(index))}};
  }
  // The default rule "1" keeps the risk line away; a test that wants it passes "0".
  static QCborMap startData(const QCborArray& list, bool isLogin = true, const QCborValue& rule = u"1"_s) {
    return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeConnectGroup"_s},
            {u"keyCode"_s, u"badgeConnectGroup"_s}, {u"windowId"_s, u"-1"_s}, {u"clientIdx"_s, 0},
            {u"connectGroupList"_s, list}, {u"isLogin"_s, isLogin}, {u"verifyCodeRule"_s, rule},
            {u"isSupportChangeSideControl"_s, false}};
  }
  void open(const QCborArray& list, bool isLogin = true, const QCborValue& rule = u"1"_s) {
    // The new window is constructed before the assignment destroys an old one, so a test that
    // opens twice resets window in between.
    window = std::make_unique<UbwBadgeConnectGroupWidget>(startData(list, isLogin, rule), kWindowId);
    window->resize(440, 300);
    window->show();
    window->refreshNow();
  }
  UBWBadgeConnectGroupVM& vm() { return window->viewModel(); }
  // Delivers a window message as the engine's table does.
  void deliver(const QString& method, const QCborMap& payload) {
    bool done = false;
    // The lambda captures nothing and takes name and data by value, so they live in the
    // coroutine's frame while the dispatch is suspended. The flag refers to done, which the wait
    // below watches.
    [](QString name, QCborMap data, bool& flag) -> QCoro::Task<> {
      co_await AppSubWindowsListenerManager::share().dispatchMessage(name, data, QString());
      flag = true;
    }(method, payload, done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Brings the widgets up to date with the model, so a test can look at rows right after
    // deliver().
    window->refreshNow();
  }

  bool control(const QJsonObject& command) { return service->command(command).value("ok"_L1).toBool(); }
  // The permission bit mask the service keeps for a connection (property 12, named by the index).
  bool savedRights(qint64 index, qint64 mask) {
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, 12}, {u"name"_s, QString::number(index)}, {u"type"_s, 0},
                    {u"value"_s, mask}});
  }
  bool connections(const QJsonArray& list) {
    // The list goes over as compact JSON text, not as a nested array.
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"name"_s, QString()}, {u"type"_s, 6},
                    {u"value"_s, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}});
  }
  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    // Starts at mark, so a test can move mark forward to look only at what follows.
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  // The arguments of the window's own operations of that name, oldest first.
  QList<QCborMap> operations(const QString& name) const {
    QList<QCborMap> found;
    for (const FakeMultiWindow::Operation& op : host.operations) {
      if (op.windowId == kWindowId && op.operation == name) found << op.arguments;
    }
    return found;
  }
  QSize lastSize() const {
    const QList<QCborMap> placed = operations(u"setAlignmentPosition"_s);
    const QList<QCborMap> framed = operations(u"setFrame"_s);
    // Whichever came last of the two.
    qsizetype lastPlaced = -1, lastFramed = -1;
    // The window is sized by two different operations, so their places in the common list decide
    // which is newer. The result is an invalid QSize if neither was recorded, and -1 for one
    // missing kind never wins the comparison.
    for (qsizetype i = 0; i < host.operations.size(); ++i) {
      if (host.operations[i].windowId != kWindowId) continue;
      if (host.operations[i].operation == u"setAlignmentPosition"_s) lastPlaced = i;
      if (host.operations[i].operation == u"setFrame"_s) lastFramed = i;
    }
    if (lastPlaced < 0 && lastFramed < 0) return {};
    const QCborMap args = host.operations[std::max(lastPlaced, lastFramed)].arguments;
    return QSize(int(args.value(u"w"_s).toDouble()), int(args.value(u"h"_s).toDouble()));
  }
  int lastCornerFlags() const {
    const QList<QCborMap> corners = operations(u"setCornerRadius"_s);
    return corners.isEmpty() ? -1 : int(corners.last().value(u"angleFlags"_s).toInteger());
  }
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once.
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // Spends the whole time even if nothing happens. It serves checks that something did not occur,
  // where waitUntil() has no condition to wait for.
  static void settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  static inline vn::service_e2e::ServiceRun* service = nullptr;
  // The tests compare visible texts in English, so the language is fixed here.
  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must stay below clock: members are initialised in the order of declaration, and this one takes
  // the clock.
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<ConnectGroupTestServices> services = std::make_shared<ConnectGroupTestServices>();
  FakeMultiWindow host;
  QCborValue frame = QCborMap{{u"x"_s, 1480}, {u"y"_s, 300}, {u"width"_s, 440}, {u"height"_s, 130}};
  QList<std::pair<QString, QCborMap>> toMain;
  std::unique_ptr<UbwBadgeConnectGroupWidget> window;
  qsizetype mark = 0;
};

}  // namespace vn::test
