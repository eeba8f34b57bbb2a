// The connect screen inside a real session window engine: the tab controller of the started `app`
// process holds it, its login goes to the back-end stand-in and its connection to the stand-in
// core that the engine loads, and what it asks the main window is read from the hub's call log.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "backend_standin_process.h"

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "multi_window.h"
#include "multi_window_hub.h"
#include "window_e2e_fixture.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStepWaitMs = 30000;

class ConnectScreenE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_folder.isValid());
    _backend = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                     _folder.path(), QStringList{u"api=https"_s});
    _backend->command({{u"cmd"_s, u"account.addUser"_s},
                       {u"name"_s, u"e2e-account"_s},
                       {u"password"_s, u"pw-e2e"_s},
                       {u"userid"_s, kUserId}});
    _token = _backend->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"e2e-account"_s}})
                 .value(u"access_token"_s)
                 .toString();
    ASSERT_FALSE(_token.isEmpty());
    ASSERT_TRUE(QDir().mkpath(coreFolder()));
    // The session engines inherit these: every back-end area on the stand-in, its certificate
    // authority, and the stand-in core's call log in the test's folder.
    qputenv("VN_BACKEND_HOST", _backend->authority(u"api"_s).toUtf8());
    qputenv("VN_DEPLOYMENT_ROOTS", _backend->caPem().toUtf8());
    qputenv("VN_CORE_STANDIN_DIR", coreFolder().toUtf8());
    // The hosts' disks of the stand-in core, moved at the demo stack's throttle so that an
    // upload is seen under way.
    ASSERT_TRUE(QDir().mkpath(hostFilesFolder()));
    qputenv("VN_CORE_STANDIN_FILES", hostFilesFolder().toUtf8());
    qputenv("VN_CORE_STANDIN_FILE_RATE", "65536");
    WindowE2eTest::SetUp();
    if (HasFatalFailure()) return;
    // The hub's call log outlives a test in one process: this test reads only its own lines.
    _callLogStart = callLogLines().size();
    answer(u"getMainInfo"_s, QCborMap{{u"token"_s, _token},
                                      {u"name"_s, u"e2e-account"_s},
                                      {u"clientId"_s, u"cid-e2e-1"_s},
                                      {u"userId"_s, kUserId},
                                      {u"localFastcode"_s, u"987654321"_s}});
    answer(u"getMacAddr"_s, u"00-11-22-33-44-55"_s);
  }
  void TearDown() override {
    if (HasFailure() && _backend) {
      for (const QJsonObject& call : _backend->calls()) {
        std::fprintf(stderr, "backend: %s\n", QJsonDocument(call).toJson(QJsonDocument::Compact).constData());
      }
      std::fprintf(stderr, "--- core\n%s\n", coreLog().join(u'\n').toUtf8().constData());
    }
    WindowE2eTest::TearDown();
    _backend.reset();
    qunsetenv("VN_BACKEND_HOST");
    qunsetenv("VN_DEPLOYMENT_ROOTS");
    qunsetenv("VN_CORE_STANDIN_DIR");
    qunsetenv("VN_CORE_STANDIN_FILES");
    qunsetenv("VN_CORE_STANDIN_FILE_RATE");
  }
  QString coreFolder() const { return _folder.filePath(u"core"_s); }
  QString hostFilesFolder() const { return _folder.filePath(u"hosts"_s); }
  // The call lines of every stand-in core loaded by a session engine.
  QStringList coreLog() const {
    QStringList lines;
    for (const QString& name : QDir(coreFolder()).entryList({u"core-*.log"_s}, QDir::Files)) {
      QFile file(QDir(coreFolder()).filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) lines.append(line);
    }
    return lines;
  }
  // The handshake calls the back end took, each with the form it read.
  QList<QJsonObject> expressLogins() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _backend->calls()) {
      if (call.value(u"path"_s).toString() == u"/express_login_v2"_s) found.append(call);
    }
    return found;
  }
  // The calls to the main window of one method, with their payloads.
  QList<QJsonObject> callsToMain(const QString& method) const {
    QList<QJsonObject> found;
    for (const QString& line : sessionCalls()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      if (call.value(u"to"_s).toInteger(-1) == 0 && call.value(u"method"_s).toString() == method) found.append(call);
    }
    return found;
  }

  // The texts the session window shows now, through its test seam.
  static QStringList shownTexts(qint64 id) {
    QStringList texts;
    const QCborValue answer =
        vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamTexts"_s, QString::number(id)));
    for (const QCborValue& entry : answer.toArray()) texts.append(entry.toMap().value(u"text"_s).toString());
    return texts;
  }

  // The session window's picture and the place of the widget named `name` in it.
  static std::pair<QImage, QRect> grabbed(qint64 id, const QString& name) {
    const QCborValue texts =
        vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamTexts"_s, QString::number(id)));
    QRect area;
    for (const QCborValue& entry : texts.toArray()) {
      const QCborMap text = entry.toMap();
      if (text.value(u"text"_s).toString() != name) continue;
      area = QRect(int(text.value(u"x"_s).toInteger()), int(text.value(u"y"_s).toInteger()),
                   int(text.value(u"w"_s).toInteger()), int(text.value(u"h"_s).toInteger()));
    }
    const QCborValue pictures =
        vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamGrab"_s, QString::number(id)));
    QImage picture;
    if (!pictures.toArray().isEmpty()) picture.loadFromData(pictures.toArray().first().toByteArray(), "PNG");
    return {picture, area};
  }

  // The place of the first shown text `name` in the session window, on the display; the right half
  // of the window only when `remoteSide`, the left half only when not.
  std::optional<QPoint> placeOf(qint64 id, const QStringList& names, std::optional<bool> remoteSide = std::nullopt) {
    const QCborValue texts =
        vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamTexts"_s, QString::number(id)));
    const QCborMap frame = vn::test::awaitTask(vn::toolkit::WindowController(*_hub, id).frame());
    const double width = frame.value(u"width"_s).toDouble();
    for (const QCborValue& entry : texts.toArray()) {
      const QCborMap text = entry.toMap();
      if (!names.contains(text.value(u"text"_s).toString())) continue;
      const QPoint centre(int(text.value(u"x"_s).toInteger() + text.value(u"w"_s).toInteger() / 2),
                          int(text.value(u"y"_s).toInteger() + text.value(u"h"_s).toInteger() / 2));
      if (remoteSide && (centre.x() > width / 2) != *remoteSide) continue;
      return centre + QPoint(int(frame.value(u"x"_s).toDouble()), int(frame.value(u"y"_s).toDouble()));
    }
    return std::nullopt;
  }
  // Moves the pointer onto the text and clicks it `times` in a row, as a user's double click does.
  bool clickText(qint64 id, const QStringList& names, std::optional<bool> remoteSide, int times = 1) {
    std::optional<QPoint> at;
    if (!waitUntil([&] { return (at = placeOf(id, names, remoteSide)).has_value(); }, kStepWaitMs)) return false;
    return pointer({u"mousemove"_s, QString::number(at->x()), QString::number(at->y())}) &&
           pointer({u"click"_s, u"--repeat"_s, QString::number(times), u"--delay"_s, u"120"_s, u"1"_s});
  }

  // The pointer of the engines' display, as a user moves and clicks it.
  bool pointer(const QStringList& arguments) const {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.remove(u"XAUTHORITY"_s);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(u"xdotool"_s, arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
  }
  // The argument lists of the core calls of `fn` the session engines made.
  QList<QJsonArray> coreCalls(const QString& fn) const {
    QList<QJsonArray> found;
    for (const QString& line : coreLog()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      if (call.value(u"fn"_s).toString() == fn) found.append(call.value(u"args"_s).toArray());
    }
    return found;
  }
  // The window operations the hub's tap logged for window `id`, in order.
  QStringList pointerCrossings(qint64 id) const {
    QStringList found;
    for (const QString& line : sessionCalls()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      const QString method = call.value(u"method"_s).toString();
      if (method != u"pointerEnter"_s && method != u"pointerLeave"_s) continue;
      if (call.value(u"to"_s).toInteger(-1) != id) continue;
      const QJsonValue arguments = call.value(u"payload"_s);
      const qint64 windowId = arguments.isObject() ? arguments.toObject().value(u"windowId"_s).toInteger(-1) : -1;
      found.append(method + u":"_s + QString::number(windowId));
    }
    return found;
  }

  QStringList sessionCalls() const { return callLogLines().mid(_callLogStart); }

  static inline const QString kUserId = u"500093"_s;
  qsizetype _callLogStart = 0;
  QTemporaryDir _folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> _backend;
  QString _token;

  // The main window's host store as the screen reads it; every other call answers nothing.
  void answer(const QString& method, const QCborValue& value) {
    AppMainWindowsListenerManager::share().addMethodListener(
        method, syncWindowMethod([value](const QCborMap&) { return value; }));
  }
  void answerHostStore(bool remember) {
    answer(u"HostStoreCurrentServerLineByRemoteId"_s, 0);
    answer(u"HostStoreGetVisitType"_s, 1);
    answer(u"HostStoreIsRememberPwd"_s, remember);
    answer(u"HostStoreGetSysName"_s, remember ? u"admin"_s : QString());
    answer(u"HostStoreGetSysPassword"_s, remember ? u"e2e-pw-4411"_s : QString());
    answer(u"HostStoreGetVisitPwd"_s, QString());
    answer(u"HostStoreGetCreditPwd"_s, QString());
    answer(u"getAccount"_s, u"e2e-account"_s);
  }
  // A one-tab session window of a host-list desktop whose host offers the system account.
  qint64 openDesktopTab() {
    const QJsonObject start{
        {u"rootType"_s, u"remote"_s},
        {u"keyCode"_s, u"remoteScreen?remoteId=R1&pluginType=0"_s},
        {u"subWindowIsMore"_s, false},
        {u"pluginType"_s, 0},
        {u"subHost"_s, QJsonObject{{u"remote_id"_s, u"R1"_s},
                                   {u"statuscode"_s, 0x10},
                                   {u"info"_s, QJsonObject{{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}},
                                   {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
    const QString data = QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact));
    return vn::test::awaitTask(_hub->createWindow(data));
  }
  // A one-tab session window of a device-ID desktop with the code the user typed.
  qint64 openDeviceIdTab(const QString& fastCode, const QString& code) {
    const QJsonObject start{{u"rootType"_s, u"remote"_s},
                            {u"keyCode"_s, QString(u"remoteScreen?fastCode="_s + fastCode + u"&pluginType=0"_s)},
                            {u"subWindowIsMore"_s, false},
                            {u"pluginType"_s, 0},
                            {u"fastCode"_s, fastCode},
                            {u"visitCode"_s, code}};
    const QString data = QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact));
    return vn::test::awaitTask(_hub->createWindow(data));
  }
  // The methods the session window called on the main window, in order.
  QStringList methodsToMain() const {
    QStringList methods;
    for (const QString& line : sessionCalls()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      if (call.value(u"to"_s).toInteger(-1) != 0) continue;
      methods.append(call.value(u"method"_s).toString());
    }
    return methods;
  }
  bool logged(const QString& part) const {
    for (const QString& line : _mainLog) {
      if (line.contains(part)) return true;
    }
    return false;
  }
};

TEST_F(ConnectScreenE2eTest, ARememberedSystemAccountLogsInOnceFromTheSessionTabAndConnects) {
  answerHostStore(true);
  const qint64 id = openDesktopTab();
  ASSERT_NE(waitForWindow(id), 0);
  // The screen reads the saved line, then the saved credentials, and starts one login.
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"HostStoreGetSysPassword"_s); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"updateTabInputInfo"_s); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  // The back end takes the handshake, the core connects the desktop, and on success the screen
  // tells the main window what it connected and stores the host's sign-in.
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"HostStoreSetVisitType"_s); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  waitUntil([] { return false; }, 1500);  // nothing more starts
  const QStringList methods = methodsToMain();
  EXPECT_LT(methods.indexOf(u"HostStoreCurrentServerLineByRemoteId"_s), methods.indexOf(u"HostStoreGetSysName"_s));
  EXPECT_EQ(methods.count(u"updateTabInputInfo"_s), 1) << "one login, not one per rebuild";
  for (const QString& method : {u"clearFastcode"_s, u"sendPluginConnect"_s, u"HostStoreUpdateHostInfo"_s,
                                u"HostStoreSetNameAndPwd"_s, u"HostStoreSetVisitType"_s}) {
    EXPECT_EQ(methods.count(method), 1) << method.toStdString() << " in " << methods.join(u' ').toStdString();
  }
  const QList<QJsonObject> logins = expressLogins();
  ASSERT_EQ(logins.size(), 1) << "one handshake with the back end";
  EXPECT_TRUE(logins.first().value(u"body"_s).toString().contains(u"remote_id=R1"_s));

  const QList<QJsonObject> connects = callsToMain(u"sendPluginConnect"_s);
  ASSERT_EQ(connects.size(), 1);
  const QJsonObject payload = connects.first().value(u"payload"_s).toObject();
  EXPECT_FALSE(payload.value(u"sid"_s).toString().isEmpty()) << QJsonDocument(payload).toJson().toStdString();
  EXPECT_EQ(payload.value(u"serialId"_s).toVariant().toString(), u"R1"_s);
  EXPECT_EQ(payload.value(u"pluginType"_s).toInt(-1), 0);
  EXPECT_EQ(payload.value(u"isFastCode"_s), QJsonValue(false));

  int loggingIn = 0;
  for (const QString& line : _mainLog) {
    if (line.contains(u"[_handleConnectStatus] plugin connection state updated, current state: PluginState.hostLoging"_s))
      ++loggingIn;
  }
  EXPECT_EQ(loggingIn, 1);
  // Connected: the session's remote screen holds the tab in place of the connect screen.
  QStringList texts;
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"Remote screen R1"_s);
  }, kStepWaitMs)) << texts.join(u" | ").toStdString();
  // It shows the core's picture: the stand-in's is red on its left half and blue on its right.
  QImage picture;
  QRect area;
  EXPECT_TRUE(waitUntil([&] {
    std::tie(picture, area) = grabbed(id, u"Remote screen R1"_s);
    if (picture.isNull() || area.width() < 8 || area.height() < 8) return false;
    const QColor left = picture.pixelColor(area.left() + area.width() / 4, area.center().y());
    const QColor right = picture.pixelColor(area.left() + area.width() * 3 / 4, area.center().y());
    return left.red() > 200 && left.blue() < 50 && right.blue() > 200 && right.red() < 50;
  }, kStepWaitMs)) << "picture " << picture.width() << "x" << picture.height() << ", screen at " << area.x() << ","
                   << area.y() << " " << area.width() << "x" << area.height();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/session_window_desktop_connected.png"_s);
  // The fitted picture keeps the core's 16:9 and fills the session's width or height.
  EXPECT_NEAR(double(area.width()) / area.height(), 64.0 / 36.0, 0.05);

  // A click on the picture's centre reaches the core at the centre of the remote picture; the
  // window hears the pointer come in and, once it leaves the window, go out.
  const QCborMap frame = vn::test::awaitTask(vn::toolkit::WindowController(*_hub, id).frame());
  const QPoint centre(int(frame.value(u"x"_s).toInteger()) + area.center().x(),
                      int(frame.value(u"y"_s).toInteger()) + area.center().y());
  ASSERT_TRUE(pointer({u"mousemove"_s, QString::number(centre.x() - 20), QString::number(centre.y())}));
  ASSERT_TRUE(pointer({u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y())}));
  ASSERT_TRUE(pointer({u"click"_s, u"1"_s}));
  QList<QJsonArray> presses;
  EXPECT_TRUE(waitUntil([&] {
    presses = coreCalls(u"control_desktop_send_mouse_button"_s);
    return presses.size() >= 2;
  }, kStepWaitMs)) << presses.size();
  ASSERT_GE(presses.size(), 2);
  EXPECT_EQ(presses.at(0).at(1).toString(), u"LBUTTON"_s);
  EXPECT_EQ(presses.at(0).at(4).toInt(), 2);
  EXPECT_EQ(presses.at(1).at(4).toInt(), 3);
  EXPECT_NEAR(presses.at(0).at(2).toInt(), 16383, 32767 / area.width() + 1);
  EXPECT_NEAR(presses.at(0).at(3).toInt(), 16383, 32767 / area.height() + 1);
  ASSERT_TRUE(pointer({u"mousemove"_s, u"1270"_s, u"790"_s}));
  QStringList crossings;
  // The click's own grab can bring a leave and an enter of its own before the move out: the
  // pointer is out once a leave is the last the window heard.
  EXPECT_TRUE(waitUntil([&] {
    crossings = pointerCrossings(id);
    return !crossings.isEmpty() && crossings.last() == u"pointerLeave:"_s + QString::number(id);
  }, kStepWaitMs)) << crossings.join(u" ").toStdString();
  ASSERT_FALSE(crossings.isEmpty());
  EXPECT_EQ(crossings.first(), u"pointerEnter:"_s + QString::number(id));
  EXPECT_EQ(crossings.last(), u"pointerLeave:"_s + QString::number(id));
  EXPECT_FALSE(texts.contains(u"Cancel Connection"_s)) << texts.join(u" | ").toStdString();
  const QString everything = _mainLog.join(u'\n') + sessionCalls().join(u'\n') + childStderr(id);
  EXPECT_FALSE(everything.contains(u"e2e-pw-4411"_s)) << "the password reached a log";
}

// By device ID: a success records the history and resets the attempts; a wrong code, as the back end
// answers it for that device ID alone, clears the saved login and spends an attempt.
TEST_F(ConnectScreenE2eTest, ADeviceIdTabConnectsWithItsCodeAndAWrongCodeCostsAnAttempt) {
  answerHostStore(false);
  answer(u"getRetryCount"_s, 5);
  _backend->script({{u"path"_s, u"/express_login_v2"_s},
                    {u"field"_s, QJsonObject{{u"fastcode"_s, u"555666777"_s}}},
                    {u"body"_s, QJsonObject{{u"code"_s, 134340609}, {u"errmsg"_s, u"wrong code"_s}}}});
  const qint64 good = openDeviceIdTab(u"123456789"_s, u"c0de"_s);
  ASSERT_NE(waitForWindow(good), 0);
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"resetRetryCount"_s); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  ASSERT_EQ(callsToMain(u"fastcodeCtrlHistory"_s).size(), 1) << methodsToMain().join(u' ').toStdString();
  EXPECT_EQ(callsToMain(u"fastcodeCtrlHistory"_s).first().value(u"payload"_s).toObject().value(u"fastCode"_s).toString(),
            u"123456789"_s);
  const QList<QJsonObject> connects = callsToMain(u"sendPluginConnect"_s);
  ASSERT_EQ(connects.size(), 1);
  EXPECT_EQ(connects.first().value(u"payload"_s).toObject().value(u"serialId"_s).toVariant().toString(), u"123456789"_s);
  EXPECT_EQ(connects.first().value(u"payload"_s).toObject().value(u"isFastCode"_s), QJsonValue(true));
  EXPECT_TRUE(methodsToMain().contains(u"clearFastcode"_s));
  EXPECT_FALSE(methodsToMain().contains(u"incrementRetryCount"_s));

  const qint64 wrong = openDeviceIdTab(u"555666777"_s, u"bad1"_s);
  ASSERT_NE(waitForWindow(wrong), 0);
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"incrementRetryCount"_s); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  const QList<QJsonObject> cleared = callsToMain(u"HostStoreClearLoginInfo"_s);
  ASSERT_EQ(cleared.size(), 1);
  const QJsonObject payload = cleared.first().value(u"payload"_s).toObject();
  EXPECT_EQ(payload.value(u"isSyncLocal"_s), QJsonValue(true));
  EXPECT_FALSE(payload.value(u"remoteid"_s).toString().isEmpty());
  EXPECT_EQ(callsToMain(u"resetRetryCount"_s).size(), 1) << "the failure reset the attempts";
  EXPECT_EQ(callsToMain(u"fastcodeCtrlHistory"_s).size(), 1) << "the failure was recorded as a success";
  // Both handshakes reached the back end, each with its device ID.
  QStringList bodies;
  for (const QJsonObject& login : expressLogins()) bodies.append(login.value(u"body"_s).toString());
  ASSERT_EQ(bodies.size(), 2) << bodies.join(u'\n').toStdString();
  EXPECT_TRUE(bodies.at(0).contains(u"fastcode=123456789"_s)) << bodies.at(0).toStdString();
  EXPECT_TRUE(bodies.at(1).contains(u"fastcode=555666777"_s)) << bodies.at(1).toStdString();
}

// A handshake the back end answers with a security check: the tab shows the failure view's check
// page, and a passed check logs in again with its values.
TEST_F(ConnectScreenE2eTest, AHandshakeNeedingASecurityCheckShowsTheCheckInTheTab) {
  answerHostStore(true);
  _backend->script({{u"path"_s, u"/express_login_v2"_s},
                    {u"field"_s, QJsonObject{{u"remote_id"_s, u"R1"_s}}},
                    {u"body"_s, QJsonObject{{u"code"_s, 134303748}, {u"errmsg"_s, u"check needed"_s}}}});
  const qint64 id = openDesktopTab();
  ASSERT_NE(waitForWindow(id), 0);
  QStringList texts;
  ASSERT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    // The session engine shows the build's default language.
    return texts.contains(u"当前环境异常，请完成安全验证"_s);
  }, kStepWaitMs)) << texts.join(u" | ").toStdString() << "\n" << methodsToMain().join(u' ').toStdString();
  EXPECT_TRUE(texts.contains(u"取消连接"_s)) << texts.join(u" | ").toStdString();
  EXPECT_TRUE(logged(u"[plugin_connect_failed] errCode: 134303748, isFastCodeConnect: false"_s));

  // The check passes (the seam hands the shown check view the page's success message): the next
  // handshake carries its two values.
  ASSERT_EQ(expressLogins().size(), 1);
  const QCborValue delivered = vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(
      u"testSeamCaptchaDeliver"_s, QString::number(id), QCborMap{{u"param"_s, u"p"_s}, {u"sceneId"_s, u"s"_s}}));
  EXPECT_TRUE(delivered.toBool());
  ASSERT_TRUE(waitUntil([&] { return expressLogins().size() == 2; }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  const QJsonObject headers = expressLogins().last().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"captcha-captchaverifyparam"_s).toString(), u"p"_s);
  EXPECT_EQ(headers.value(u"captcha-sceneid"_s).toString(), u"s"_s);
  EXPECT_FALSE(expressLogins().first().value(u"headers"_s).toObject().contains(u"captcha-sceneid"_s));
}

TEST_F(ConnectScreenE2eTest, AHostThatCannotLogInAutomaticallyShowsTheLoginStepOfItsVisitType) {
  answerHostStore(false);
  const qint64 id = openDesktopTab();
  ASSERT_NE(waitForWindow(id), 0);
  ASSERT_TRUE(waitUntil([&] { return logged(u"[plugin_login_widget] [initState]"_s); }, 20000))
      << methodsToMain().join(u' ').toStdString();
  waitUntil([] { return false; }, 1000);
  EXPECT_FALSE(methodsToMain().contains(u"updateTabInputInfo"_s)) << "a login started";
}

// Port forwarding in its session window: the main window's rule opens a channel on the stand-in
// core, the page lists it, only the main window may send the tool server's command, and the
// window's close request stops the forwarding.
TEST_F(ConnectScreenE2eTest, APortForwardSessionOpensItsRuleListsItAndStopsOnClose) {
  answerHostStore(true);
  answer(u"getPortForwardInfo"_s, QCborArray{QCborMap{{u"localPort"_s, u""_s}, {u"host"_s, u"10.0.0.5"_s},
                                                      {u"remotePort"_s, u"3389"_s}, {u"enabled"_s, true},
                                                      {u"errNo"_s, 0}}});
  answer(u"methodGetRemoteControlSettingCloseConfirm"_s, false);
  const QJsonObject start{
      {u"rootType"_s, u"remote"_s},
      {u"keyCode"_s, u"remoteScreen?remoteId=R1&pluginType=16"_s},
      {u"subWindowIsMore"_s, false},
      {u"pluginTypeInx"_s, 16},
      {u"subHost"_s, QJsonObject{{u"remote_id"_s, u"R1"_s},
                                 {u"statuscode"_s, 0x10},
                                 {u"info"_s, QJsonObject{{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}},
                                 {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
  const qint64 id =
      vn::test::awaitTask(_hub->createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
  ASSERT_NE(waitForWindow(id), 0);
  ASSERT_TRUE(waitUntil([&] { return !callsToMain(u"setPortForwardInfo"_s).isEmpty(); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  const QList<QJsonObject> asked = callsToMain(u"getPortForwardInfo"_s);
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.first().value(u"payload"_s).toObject().value(u"remoteid"_s).toString(), u"R1"_s);
  const QJsonObject written = callsToMain(u"setPortForwardInfo"_s).first().value(u"payload"_s).toObject();
  EXPECT_EQ(written.value(u"remoteid"_s).toString(), u"R1"_s);
  const QJsonArray rules = written.value(u"rules"_s).toArray();
  ASSERT_EQ(rules.size(), 1) << QJsonDocument(written).toJson().toStdString();
  const QString port = rules[0].toObject().value(u"localPort"_s).toString();
  EXPECT_GT(port.toInt(), 0) << "the rule carries the port its channel listens on: " << port.toStdString();
  EXPECT_EQ(rules[0].toObject().value(u"errNo"_s).toInt(-9), 0);

  // The page lists the main window's rules (the answer stays the first one: the port is "").
  QStringList texts;
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"10.0.0.5"_s) && texts.contains(u"3389"_s);
  }, kStepWaitMs)) << texts.join(u" | ").toStdString();

  // Another engine's command is refused and opens nothing; the main window's replaces the lines.
  const QString command =
      uR"({"eventType":11,"session_id":"s1","channels":[{"channel_id":"c1","address":"10.9.9.9","port":22}]})"_s;
  const CtlResult refused = ctl({u"invoke"_s, u"--from"_s, u"3"_s, QString::number(id),
                                 u"RemotePortForwardCommand"_s, command});
  EXPECT_NE(refused.exitCode, 0) << refused.out.toStdString();
  const CtlResult accepted = ctl({u"invoke"_s, QString::number(id), u"RemotePortForwardCommand"_s, command});
  EXPECT_EQ(accepted.exitCode, 0) << accepted.err.toStdString();
  EXPECT_TRUE(accepted.out.contains(u"local_address"_s)) << accepted.out.toStdString();
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"10.9.9.9"_s) && !texts.contains(u"10.0.0.5"_s);
  }, kStepWaitMs)) << texts.join(u" | ").toStdString();

  // The window's close request stops without asking (the setting is off) and drops the rules.
  const CtlResult close = ctl({u"close-request"_s, QString::number(id)});
  EXPECT_EQ(close.exitCode, 0) << close.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !callsToMain(u"removePortForwardInfo"_s).isEmpty(); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  EXPECT_EQ(callsToMain(u"removePortForwardInfo"_s).first().value(u"payload"_s).toObject().value(u"remoteid"_s).toString(),
            u"R1"_s);
}

TEST_F(ConnectScreenE2eTest, AFileSessionShowsBothPanesWithTheRemoteAtItsDrivesAndAQuitEndsItOnce) {
  answerHostStore(true);
  answer(u"methodGetRemoteControlSettingCloseConfirm"_s, false);
  const QJsonObject start{
      {u"rootType"_s, u"remote"_s},
      {u"keyCode"_s, u"remoteScreen?remoteId=R1&pluginType=3"_s},
      {u"subWindowIsMore"_s, false},
      {u"pluginTypeInx"_s, 3},
      {u"subHost"_s, QJsonObject{{u"remote_id"_s, u"R1"_s},
                                 {u"statuscode"_s, 0x10},
                                 {u"info"_s, QJsonObject{{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}},
                                 {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
  const qint64 id =
      vn::test::awaitTask(_hub->createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
  ASSERT_NE(waitForWindow(id), 0);
  // The main window's opener gives a session window its size; this test opened it itself.
  vn::test::awaitTask(_hub->windowOperation(id, u"setSize"_s, QCborMap{{u"w"_s, 1280}, {u"h"_s, 800}}));
  // The page lists both sides on the core: this PC's disk and the host's drives.
  ASSERT_TRUE(waitUntil([&] { return !coreCalls(u"control_file_enum_remotefile"_s).isEmpty(); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  QStringList texts;
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"Local Host"_s) || texts.contains(u"本地主机"_s);
  }, kStepWaitMs)) << texts.join(u" | ").toStdString();
  EXPECT_FALSE(texts.contains(u"RemoteFilePage R1"_s)) << "the placeholder is gone";
  // The core's drives list is the empty path.
  bool drives = false;
  for (const QJsonArray& args : coreCalls(u"control_file_enum_remotefile"_s)) drives = drives || args.at(1).toString().isEmpty();
  EXPECT_TRUE(drives) << "the remote pane opens at the drives list";
  const auto [picture, title] = grabbed(id, texts.contains(u"Local Host"_s) ? u"Local Host"_s : u"本地主机"_s);
  ASSERT_FALSE(picture.isNull());
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/ConnectScreenE2eTest_fileSession.png"_s);
  EXPECT_FALSE(title.isEmpty());

  // The window's close request asks the page; with the question turned off the feature ends at
  // once, and the main window hears of it once.
  const CtlResult close = ctl({u"close-request"_s, QString::number(id)});
  EXPECT_EQ(close.exitCode, 0) << close.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !callsToMain(u"pluginDisconnectTag"_s).isEmpty(); }, kStepWaitMs))
      << methodsToMain().join(u' ').toStdString();
  EXPECT_TRUE(waitUntil([&] { return !coreCalls(u"disconnect_plugin"_s).isEmpty(); }, kStepWaitMs));
  const QJsonObject told = callsToMain(u"pluginDisconnectTag"_s).first().value(u"payload"_s).toObject();
  EXPECT_EQ(told.value(u"remoteId"_s).toString(), u"R1"_s);
  EXPECT_EQ(told.value(u"pluginType"_s).toInteger(), 3);
  EXPECT_EQ(callsToMain(u"pluginDisconnectTag"_s).size(), 1);
}

// The road of the issue in the real window: the drives list, "C:", a folder, three local files
// selected and sent; they land in that folder on the host's disk, and the remote pane lists them.
TEST_F(ConnectScreenE2eTest, AFileSessionSendsThreeSelectedLocalFilesIntoTheHostFolderOpenedFromItsDrives) {
  QTemporaryDir localFiles;
  ASSERT_TRUE(localFiles.isValid());
  const QDir hostFiles(hostFilesFolder());
  const QStringList names{u"f1.txt"_s, u"f2.txt"_s, u"f3.txt"_s};
  for (const QString& name : names) {
    QFile file(localFiles.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20'000, name.at(1).toLatin1()));
  }
  // The session engine's core keeps the host's disk in the test's folder (set up for every test,
  // as the engines start with the fixture) and moves files at the demo stack's throttle.
  answerHostStore(true);
  answer(u"methodGetRemoteControlSettingCloseConfirm"_s, false);
  answer(u"HostStoreGetRemoteFileLastAccessPath"_s, QCborMap{{u"lastLocalPath"_s, localFiles.path()}});
  const QJsonObject start{
      {u"rootType"_s, u"remote"_s},
      {u"keyCode"_s, u"remoteScreen?remoteId=R1&pluginType=3"_s},
      {u"subWindowIsMore"_s, false},
      {u"pluginTypeInx"_s, 3},
      {u"subHost"_s, QJsonObject{{u"remote_id"_s, u"R1"_s},
                                 {u"statuscode"_s, 0x10},
                                 {u"info"_s, QJsonObject{{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}},
                                 {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
  const qint64 id =
      vn::test::awaitTask(_hub->createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
  ASSERT_NE(waitForWindow(id), 0);
  vn::test::awaitTask(_hub->windowOperation(id, u"setSize"_s, QCborMap{{u"w"_s, 1280}, {u"h"_s, 800}}));
  const auto listedSince = [&](qsizetype from, const QString& path) {
    const QList<QJsonArray> calls = coreCalls(u"control_file_enum_remotefile"_s);
    qsizetype count = 0;
    for (qsizetype at = from; at < calls.size(); ++at) count += calls.at(at).at(1).toString() == path ? 1 : 0;
    return count;
  };

  // The local pane opens at the folder of the three files, the remote one at the host's drives.
  ASSERT_TRUE(clickText(id, {u"C:"_s}, true, 2)) << shownTexts(id).join(u" | "_s).toStdString();
  ASSERT_TRUE(waitUntil([&] { return listedSince(0, u"C:\\"_s) + listedSince(0, u"C:"_s) > 0; }, kStepWaitMs))
      << coreLog().join(u'\n').toStdString();
  ASSERT_TRUE(clickText(id, {u"Users"_s}, true, 2)) << shownTexts(id).join(u" | "_s).toStdString();
  ASSERT_TRUE(waitUntil([&] { return listedSince(0, u"C:\\Users"_s) > 0; }, kStepWaitMs));
  ASSERT_TRUE(waitUntil([&] { return placeOf(id, {u"demo"_s}, true).has_value(); }, kStepWaitMs));

  ASSERT_TRUE(clickText(id, {u"f1.txt"_s}, false));
  ASSERT_TRUE(pointer({u"keydown"_s, u"ctrl"_s}));
  EXPECT_TRUE(clickText(id, {u"f2.txt"_s}, false));
  EXPECT_TRUE(clickText(id, {u"f3.txt"_s}, false));
  ASSERT_TRUE(pointer({u"keyup"_s, u"ctrl"_s}));
  EXPECT_TRUE(waitUntil([&] {
    const QStringList texts = shownTexts(id);
    return texts.contains(u"(3 items selected)"_s) || texts.contains(u"\uFF08\u5DF2\u9009\u62E93\u9879\uFF09"_s);
  }, kStepWaitMs)) << shownTexts(id).join(u" | "_s).toStdString();
  const qsizetype listingsBefore = coreCalls(u"control_file_enum_remotefile"_s).size();
  ASSERT_TRUE(clickText(id, {u"Send"_s, u"\u53D1\u9001"_s}, std::nullopt));

  // The three land whole in the opened folder of the host's disk (one folder per host).
  QStringList missing = names;
  EXPECT_TRUE(waitUntil([&] {
    missing.clear();
    const QStringList hosts = hostFiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
      bool whole = false;
      for (const QString& host : hosts) {
        whole = whole || QFileInfo(hostFiles.filePath(host + u"/C/Users/"_s + name)).size() == 20'000;
      }
      if (!whole) missing << name;
    }
    return missing.isEmpty();
  }, kStepWaitMs)) << missing.join(u", "_s).toStdString() << "\n" << coreLog().join(u'\n').toStdString();
  EXPECT_EQ(coreCalls(u"control_file_add_update_file"_s).size(), 3);
  // The remote pane refreshes once per finished upload and lists all three.
  EXPECT_TRUE(waitUntil([&] {
    return placeOf(id, {u"f1.txt"_s}, true) && placeOf(id, {u"f2.txt"_s}, true) && placeOf(id, {u"f3.txt"_s}, true);
  }, kStepWaitMs)) << shownTexts(id).join(u" | "_s).toStdString();
  EXPECT_GE(coreCalls(u"control_file_enum_remotefile"_s).size() - listingsBefore, 3);
  const auto [picture, title] = grabbed(id, u"f1.txt"_s);
  ASSERT_FALSE(picture.isNull());
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/ConnectScreenE2eTest_fileSessionSent.png"_s);

  const CtlResult close = ctl({u"close-request"_s, QString::number(id)});
  EXPECT_EQ(close.exitCode, 0) << close.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !coreCalls(u"disconnect_plugin"_s).isEmpty(); }, kStepWaitMs));
}

}  // namespace
