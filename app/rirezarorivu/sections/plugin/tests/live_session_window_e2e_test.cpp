// The demo's live host in a real session window: the demo stack (scripts/demo-stack) with its
// remote display, the session window engine (`app`) signed in to the demo account on the stack's
// back end, and the stand-in core it loads attached to the remote display. A user's keys and
// clicks on the session window (xdotool on the engines' display) reach the remote display; its
// display dying ends the desktop with the connection failure while the engine keeps running.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "hot_key.h"
#include "live_session.h"
#include "multi_window.h"
#include "multi_window_hub.h"
#include "window_e2e_fixture.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLiveSessionStepWaitMs = 30000;
constexpr auto kLiveHost = u"100000017";  // "400800-18" in the Office group
const QColor kRemoteRoot(u"#1E6E5A"_s);

struct ScriptRun {
  int code = -1;
  QString out;
  QString err;
};

class LiveSessionWindowE2eTest : public WindowE2eTest {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>();
    stack = QProcessEnvironment::systemEnvironment();
    stack.insert(u"VN_DEMO_STACK_DIR"_s, folder->filePath(u"state"_s));
    stack.insert(u"XDG_DATA_HOME"_s, folder->filePath(u"data"_s));
    stack.insert(u"VN_DEMO_STACK_BIN"_s, QString::fromUtf8(VN_PROGRAM_DIR));
    const ScriptRun start = script({u"start"_s});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    const QRegularExpression line(u"^export (\\w+)='([^']*)'$"_s, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(script({u"env"_s}).out); it.hasNext();) {
      const auto match = it.next();
      stack.insert(match.captured(1), match.captured(2));
    }
    const QRegularExpression account(u"Demo account: (\\S+)  password: (\\S+)"_s);
    const auto match = account.match(script({u"account"_s}).out);
    ASSERT_TRUE(match.hasMatch());
    accountName = match.captured(1);
    accountPassword = match.captured(2);
  }
  static void TearDownTestSuite() {
    script({u"stop"_s});
    folder.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(_coreFolder.isValid());
    // The session engines inherit these: the stack's installation (its back end, the back end's
    // certificate authority and the app id), the remote display the live hosts show, and the
    // core's call log.
    qputenv("VN_INSTALL_SETTINGS", stack.value(u"VN_INSTALL_SETTINGS"_s).toUtf8());
    qputenv("VN_CORE_STANDIN_DIR", _coreFolder.path().toUtf8());
    for (const char* name : {"VN_DEMO_REMOTE_DISPLAY", "VN_DEMO_REMOTE_XAUTHORITY"}) {
      qputenv(name, stack.value(QString::fromLatin1(name)).toUtf8());
    }
    WindowE2eTest::SetUp();
    if (HasFatalFailure()) return;
    if (token.isEmpty()) signIn();
    ASSERT_FALSE(token.isEmpty());
    answer(u"getMainInfo"_s, QCborMap{{u"token"_s, token},
                                      {u"name"_s, accountName},
                                      {u"clientId"_s, u"cid-live-1"_s},
                                      {u"userId"_s, userId},
                                      {u"localFastcode"_s, u"987654321"_s}});
    answer(u"getMacAddr"_s, u"00-11-22-33-44-55"_s);
    answer(u"HostStoreCurrentServerLineByRemoteId"_s, 0);
    answer(u"HostStoreGetVisitType"_s, 1);
    answer(u"HostStoreIsRememberPwd"_s, true);
    answer(u"HostStoreGetSysName"_s, u"demo"_s);
    answer(u"HostStoreGetSysPassword"_s, u"demo-pw"_s);
    answer(u"HostStoreGetVisitPwd"_s, QString());
    answer(u"HostStoreGetCreditPwd"_s, QString());
    answer(u"getAccount"_s, accountName);
    // The session's performance mode turns hardware decoding on, and the main window answers that
    // the service kept it, as the app's own does; unanswered, the session takes it as refused.
    answer(u"setConfigToService"_s, true);
  }
  void TearDown() override {
    WindowE2eTest::TearDown();
    for (const char* name :
         {"VN_INSTALL_SETTINGS", "VN_CORE_STANDIN_DIR", "VN_DEMO_REMOTE_DISPLAY", "VN_DEMO_REMOTE_XAUTHORITY"}) {
      qunsetenv(name);
    }
  }

  static ScriptRun script(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(stack);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/demo-stack"_s, arguments);
    process.waitForFinished(90000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
  static QJsonObject stackState() {
    QFile file(stack.value(u"VN_DEMO_STATE"_s));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
  }
  // The demo account's sign-in on the stack's back end, as the main window holds it.
  void signIn() {
    QNetworkAccessManager network;
    QNetworkRequest call(QUrl(stack.value(u"VN_DEMO_BACKEND_URL"_s) + u"/authorization"_s));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(stackState().value(u"backend"_s).toObject().value(u"ca"_s).toString()));
    call.setSslConfiguration(tls);
    call.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    const QSettings settings(stack.value(u"VN_INSTALL_SETTINGS"_s), QSettings::IniFormat);
    call.setRawHeader("X-AppID", settings.value(u"account/app_id"_s).toString().toUtf8());
    const QByteArray md5 = QCryptographicHash::hash(accountPassword.toUtf8(), QCryptographicHash::Md5).toHex();
    const QByteArray body = QJsonDocument(QJsonObject{{u"loginname"_s, accountName},
                                                      {u"password"_s, QString::fromLatin1(md5)},
                                                      {u"ismd5"_s, true}})
                                .toJson();
    QNetworkReply* reply = network.post(call, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answered = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    token = answered.value(u"access_token"_s).toString();
    userId = answered.value(u"userid"_s).toVariant().toString();
    if (userId.isEmpty()) userId = u"1"_s;
  }

  void answer(const QString& method, const QCborValue& value) {
    AppMainWindowsListenerManager::share().addMethodListener(
        method, syncWindowMethod([value](const QCborMap&) { return value; }));
  }
  // A one-tab session window of the live host's desktop, as the host list opens it.
  qint64 openLiveDesktop() {
    const QString remoteId = QString::fromUtf16(kLiveHost);
    const QJsonObject start{
        {u"rootType"_s, u"remote"_s},
        {u"keyCode"_s, QString(u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=0"_s)},
        {u"subWindowIsMore"_s, false},
        {u"pluginType"_s, 0},
        {u"title"_s, u"400800-18"_s},
        {u"subHost"_s, QJsonObject{{u"remote_id"_s, remoteId},
                                   {u"statuscode"_s, 0x10},
                                   {u"info"_s, QJsonObject{{u"name"_s, u"400800-18"_s}, {u"os"_s, u"linux"_s}}},
                                   {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
    return vn::test::awaitTask(_hub->createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
  }
  static QStringList shownTexts(qint64 id) {
    QStringList texts;
    const QCborValue answered =
        vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamTexts"_s, QString::number(id)));
    for (const QCborValue& entry : answered.toArray()) texts.append(entry.toMap().value(u"text"_s).toString());
    return texts;
  }
  // The session window's picture and the place of the widget named `name` in it. The engine may
  // show a toast or a pop-up of its own beside the window: the window is its largest picture.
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
    for (const QCborValue& png : pictures.toArray()) {
      QImage shown;
      shown.loadFromData(png.toByteArray(), "PNG");
      if (qint64(shown.width()) * shown.height() > qint64(picture.width()) * picture.height()) picture = shown;
    }
    return {picture, area};
  }
  // xdotool on the engines' display, as the user's keyboard and mouse; the event loop (and so the
  // hub) keeps running meanwhile.
  bool xdotool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.remove(u"XAUTHORITY"_s);
    process.setProcessEnvironment(environment);
    process.start(u"xdotool"_s, arguments);
    if (!process.waitForStarted(5000)) return false;
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }
  // The remote display's pointer, as a program of that machine reads it.
  static QPoint remotePointer() {
    QProcess process;
    QProcessEnvironment remote = QProcessEnvironment::systemEnvironment();
    remote.insert(u"DISPLAY"_s, stack.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, stack.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    process.setProcessEnvironment(remote);
    process.start(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s});
    process.waitForFinished(10000);
    const QString text = QString::fromLatin1(process.readAllStandardOutput());
    return {QRegularExpression(u"X=(\\d+)"_s).match(text).captured(1).toInt(),
            QRegularExpression(u"Y=(\\d+)"_s).match(text).captured(1).toInt()};
  }
  // Opens the live desktop and waits until its window shows the remote display; the window's
  // id, its X window and where the remote picture is in it.
  struct Shown {
    qint64 id = 0;
    qint64 xid = 0;
    QRect area;
    QImage picture;
  };
  Shown openAndShow() {
    Shown shown;
    shown.id = openLiveDesktop();
    shown.xid = waitForWindow(shown.id);
    if (shown.xid == 0) return shown;
    const QString name = u"Remote screen "_s + QString::fromUtf16(kLiveHost);
    QStringList texts;
    const bool connected = waitUntil([&] {
      texts = shownTexts(shown.id);
      return texts.contains(name);
    }, kLiveSessionStepWaitMs);
    EXPECT_TRUE(connected) << texts.join(u" | ").toStdString();
    if (!connected) return shown;
    // The remote root's colour in the picture's lower right corner: the live display, not the
    // scripted picture.
    const bool live = waitUntil([&] {
      std::tie(shown.picture, shown.area) = grabbed(shown.id, name);
      if (shown.picture.isNull() || shown.area.width() < 160 || shown.area.height() < 90) return false;
      const QColor corner = shown.picture.pixelColor(shown.area.left() + shown.area.width() * 15 / 16,
                                                     shown.area.top() + shown.area.height() * 15 / 16);
      return std::abs(corner.red() - kRemoteRoot.red()) < 8 && std::abs(corner.green() - kRemoteRoot.green()) < 8 &&
             std::abs(corner.blue() - kRemoteRoot.blue()) < 8;
    }, kLiveSessionStepWaitMs);
    EXPECT_TRUE(live) << "picture " << shown.picture.width() << "x" << shown.picture.height() << ", screen at "
                      << shown.area.x() << "," << shown.area.y() << " " << shown.area.width() << "x"
                      << shown.area.height();
    if (!live) shown.xid = 0;
    return shown;
  }
  // The point of the session window that shows `remote`, a point of the 1600 x 900 display.
  static QPoint onWindow(const Shown& shown, QPoint remote) {
    return {shown.area.left() + remote.x() * shown.area.width() / 1600,
            shown.area.top() + remote.y() * shown.area.height() / 900};
  }

  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline QProcessEnvironment stack;
  static inline QString accountName;
  static inline QString accountPassword;
  static inline QString token;
  static inline QString userId;
  QTemporaryDir _coreFolder;
};

TEST_F(LiveSessionWindowE2eTest, KeysTypedAndClicksOnTheSessionWindowReachTheRemoteDisplay) {
  const Shown shown = openAndShow();
  ASSERT_NE(shown.xid, 0);
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  shown.picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/session_window_live_desktop.png"_s);

  // The window gets the keyboard; a click into the remote terminal lands on the same point of
  // the remote display and gives the terminal the remote keyboard.
  ASSERT_TRUE(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(shown.xid)}));
  const QPoint terminal(400, 320);
  const QPoint local = onWindow(shown, terminal);
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, QString::number(shown.xid), QString::number(local.x() - 10),
                       QString::number(local.y())}));
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, QString::number(shown.xid), QString::number(local.x()),
                       QString::number(local.y())}));
  ASSERT_TRUE(xdotool({u"click"_s, u"1"_s}));
  // One pixel of the window spans about two of the remote display.
  const int slack = 1600 / shown.area.width() + 1;
  QPoint landed;
  EXPECT_TRUE(waitUntil([&] {
    landed = remotePointer();
    return std::abs(landed.x() - terminal.x()) <= slack && std::abs(landed.y() - terminal.y()) <= slack;
  }, 5000)) << landed.x() << "," << landed.y();

  // Typed on the session window, the command runs in the remote shell.
  const QString marker = stack.value(u"VN_DEMO_STACK_DIR"_s) + u"/typed-ok"_s;
  QFile::remove(marker);
  ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"touch \"$VN_DEMO_STACK_DIR/typed-ok\""_s}));
  ASSERT_TRUE(xdotool({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(marker); }, 5000))
      << "the keys did not reach the remote shell\n" << childStderr(shown.id).toStdString();

  // Those keys came through the window's keyboard hook; without it the session's remote view
  // takes them from the toolkit, to the same effect.
  vn::test::awaitTask(vn::toolkit::WindowController(*_hub, shown.id).setCanHook(false));
  const QString second = stack.value(u"VN_DEMO_STACK_DIR"_s) + u"/typed-unhooked"_s;
  QFile::remove(second);
  ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"touch \"$VN_DEMO_STACK_DIR/typed-unhooked\""_s}));
  ASSERT_TRUE(xdotool({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(second); }, 5000))
      << "the keys did not reach the remote shell without the hook\n" << childStderr(shown.id).toStdString();
}

// Three tabs in one session window of the stack's hosts, with the window-level hot keys on as the
// main window's settings give them (the default keys): the engine's keyboard hook holds the
// keyboard and its keys go to the tab controller first.
class SessionTabsE2eTest : public LiveSessionWindowE2eTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_runtime.isValid());
    // The native sides' test parts (the view plug-in's call log among them) and their folder.
    qputenv("VN_TEST_MODULES", stack.value(u"VN_TEST_MODULES"_s).toUtf8());
    qputenv("VN_RUNTIME_DIR", _runtime.path().toUtf8());
    LiveSessionWindowE2eTest::SetUp();
    if (HasFatalFailure()) return;
    answer(u"HotKeyEnable"_s, hotKeysOn);
    // As the main window answers: JSON object texts.
    QJsonObject keys;
    for (const HotKey key : hot_key::all()) keys.insert(hot_key::storageKey(key), hot_key::defaultValue(key));
    answer(u"HostKeyMap"_s, QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
    answer(u"HostStoreKeyboardMapType"_s, u"{}"_s);
    // The tabs the window closes, as the main window hears of them.
    AppMainWindowsListenerManager::share().addMethodListener(
        u"removeTab"_s, syncWindowMethod([this](const QCborMap& payload) {
          removedTabs << payload.value(u"keyCode"_s).toString();
          return QCborValue(QCborValue::Null);
        }));
  }
  void TearDown() override {
    LiveSessionWindowE2eTest::TearDown();
    qunsetenv("VN_TEST_MODULES");
    qunsetenv("VN_RUNTIME_DIR");
  }
  // A tab for an online host of the demo account, added to the window as the main window adds one.
  void addTab(qint64 id, const QString& remoteId, const QString& name) {
    const QCborMap payload{
        {u"rootType"_s, u"remote"_s},
        {u"keyCode"_s, QString(u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=0"_s)},
        {u"subWindowIsMore"_s, false},
        {u"pluginTypeInx"_s, 0},
        {u"title"_s, name},
        {u"windowId"_s, QString::number(id)},
        {u"subHost"_s, QCborMap{{u"remote_id"_s, remoteId},
                                {u"statuscode"_s, 0x10},
                                {u"info"_s, QCborMap{{u"name"_s, name}, {u"os"_s, u"windows"_s}}},
                                {u"state"_s, QCborMap{{u"state"_s, 1}}}}}};
    vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"addTab"_s, QString::number(id), payload));
  }
  // Keys as xdotool presses and releases them, each name "down:<key>" or "up:<key>".
  bool press(const QStringList& steps) {
    QStringList arguments;
    for (const QString& step : steps) {
      const qsizetype colon = step.indexOf(u':');
      arguments << (step.left(colon) == u"down"_s ? u"keydown"_s : u"keyup"_s) << step.mid(colon + 1);
    }
    return xdotool(arguments);
  }
  QString windowName(qint64 xid) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.remove(u"XAUTHORITY"_s);
    process.setProcessEnvironment(environment);
    process.start(u"xprop"_s, {u"-id"_s, QString::number(xid), u"_NET_WM_NAME"_s});
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  // The titles the view plug-in was asked to set, oldest first.
  QStringList textureTitles() const {
    QStringList titles;
    QFile file(_runtime.path() + u"/texture-calls.jsonl"_s);
    if (!file.open(QIODevice::ReadOnly)) return titles;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"method"_s).toString() != u"setTitle"_s) continue;
      const QJsonObject arguments = call.value(u"arguments"_s).toObject();
      titles << (arguments.contains(u"title"_s) ? arguments.value(u"title"_s).toString()
                                                : QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    }
    return titles;
  }
  // The key downs of `vkeys` among `sent`, as "<plug-in id>:<key>".
  static QStringList downsOf(const QList<QJsonArray>& sent, const QList<int>& vkeys) {
    QStringList downs;
    for (const QJsonArray& call : sent) {
      if (call.at(2).toInt() == 0 && vkeys.contains(call.at(1).toInt())) {
        downs << QString::number(call.at(0).toInteger()) + u':' + QString::number(call.at(1).toInt());
      }
    }
    return downs;
  }
  // The keys the sessions sent the core: each call's arguments (plug-in id, key, released, ...).
  QList<QJsonArray> keysSent() const {
    QList<QJsonArray> sent;
    for (const QFileInfo& log : QDir(_coreFolder.path()).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject call = QJsonDocument::fromJson(line).object();
        if (call.value(u"fn"_s).toString() == u"control_desktop_send_key_with_vkey"_s) {
          sent << call.value(u"args"_s).toArray();
        }
      }
    }
    return sent;
  }

  bool hotKeysOn = true;
  QStringList removedTabs;
  QTemporaryDir _runtime;
};

TEST_F(SessionTabsE2eTest, AltAndADigitSelectThatTabAltWClosesOneAndTheKeysStayOffTheSession) {
  const Shown shown = openAndShow();
  ASSERT_NE(shown.xid, 0);
  const qint64 id = shown.id;
  addTab(id, u"100000003"_s, u"400800"_s);
  addTab(id, u"100000024"_s, u"Office-PC-03"_s);
  QStringList texts;
  ASSERT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"Remote screen 100000024"_s);
  }, kLiveSessionStepWaitMs)) << texts.join(u" | ").toStdString();

  // The keyboard goes to the window once the pointer is over a remote screen.
  const QString xid = QString::number(shown.xid);
  ASSERT_TRUE(xdotool({u"windowfocus"_s, u"--sync"_s, xid}));
  const QRect screen = grabbed(id, u"Remote screen 100000024"_s).second;
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(screen.center().x() - 10),
                       QString::number(screen.center().y())}));
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(screen.center().x()),
                       QString::number(screen.center().y())}));
  // Alt+1 until the hook holds the keyboard: the first tab, titled after its host.
  bool first = false;
  for (int attempt = 0; attempt < 10 && !first; ++attempt) {
    ASSERT_TRUE(press({u"down:alt"_s, u"down:1"_s, u"up:1"_s, u"up:alt"_s}));
    first = waitUntil([&] { return windowName(shown.xid).contains(u"\"400800-18\""_s); }, 1500);
  }
  ASSERT_TRUE(first) << windowName(shown.xid).toStdString();
  const qsizetype keysBefore = keysSent().size();

  // Alt down, 3 down: the third tab, the view plug-in and the window titled after it.
  ASSERT_TRUE(press({u"down:alt"_s, u"down:3"_s}));
  EXPECT_TRUE(waitUntil([&] { return windowName(shown.xid).contains(u"\"Office-PC-03\""_s); }, 10000))
      << windowName(shown.xid).toStdString();
  ASSERT_TRUE(press({u"up:3"_s, u"up:alt"_s}));
  EXPECT_TRUE(waitUntil([&] { return textureTitles().value(textureTitles().size() - 1) == u"Office-PC-03"_s; }, 5000))
      << textureTitles().join(u" | ").toStdString();
  // Photographed at a user's size: the strip with the three tabs, the third one's host picture
  // (the stand-in's red and blue halves) below it, neither blank nor cut.
  ASSERT_TRUE(xdotool({u"windowsize"_s, xid, u"1000"_s, u"640"_s}));
  std::pair<QImage, QRect> picture;
  const auto count = [](const QImage& image, QRect area, QRgb colour) {
    qsizetype found = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
      for (int x = area.left(); x <= area.right(); x += 4) found += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return found;
  };
  const bool photographed = waitUntil([&] {
    picture = grabbed(id, u"Remote screen 100000024"_s);
    const QImage& image = picture.first;
    const QRect& area = picture.second;
    if (image.size() != QSize(1000, 640) || !image.rect().contains(area) || area.width() < 900) return false;
    // Each half mostly its colour.
    const QRect left(area.left(), area.top(), area.width() / 2, area.height());
    const QRect right(area.center().x() + 1, area.top(), area.width() / 2 - 1, area.height());
    const qsizetype samples = qsizetype(left.width() / 4) * (left.height() / 4);
    return count(image, left, 0xFF0000) > samples * 3 / 4 && count(image, right, 0x0000FF) > samples * 3 / 4;
  }, 10000);
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.first.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/SessionTabsE2eTest_third_tab_selected.png"_s);
  EXPECT_TRUE(photographed) << picture.first.width() << "x" << picture.first.height() << ", screen at "
                            << picture.second.x() << "," << picture.second.y() << " " << picture.second.width()
                            << "x" << picture.second.height();

  // No fourth tab: nothing changes.
  const qsizetype titlesBefore = textureTitles().size();
  ASSERT_TRUE(press({u"down:alt"_s, u"down:4"_s, u"up:4"_s, u"up:alt"_s}));
  // Alt held with 2, then 3: the second tab, then the third.
  ASSERT_TRUE(press({u"down:alt"_s, u"down:2"_s, u"up:2"_s}));
  EXPECT_TRUE(waitUntil([&] { return windowName(shown.xid).contains(u"\"400800\""_s); }, 10000))
      << windowName(shown.xid).toStdString();
  ASSERT_TRUE(press({u"down:3"_s, u"up:3"_s, u"up:alt"_s}));
  EXPECT_TRUE(waitUntil([&] { return windowName(shown.xid).contains(u"\"Office-PC-03\""_s); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return textureTitles().mid(titlesBefore) == (QStringList{u"400800"_s, u"Office-PC-03"_s}); }, 5000))
      << textureTitles().mid(titlesBefore).join(u" | ").toStdString();

  // Held, Alt+W closes the selected tab and no other; it closes one again after the keys are up.
  const QString third = u"remoteScreen?remoteId=100000024&pluginType=0"_s;
  const QString second = u"remoteScreen?remoteId=100000003&pluginType=0"_s;
  ASSERT_TRUE(removedTabs.isEmpty());
  ASSERT_TRUE(press({u"down:alt"_s, u"down:w"_s}));
  EXPECT_TRUE(waitUntil([&] { return !removedTabs.isEmpty(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return !shownTexts(id).contains(u"Remote screen 100000024"_s); }, 10000));
  waitUntil([] { return false; }, 500);
  EXPECT_EQ(removedTabs, QStringList{third}) << "not the one selected tab";
  ASSERT_TRUE(press({u"up:w"_s, u"up:alt"_s}));
  EXPECT_TRUE(waitUntil([&] { return windowName(shown.xid).contains(u"\"400800\""_s); }, 10000))
      << "the window is not titled after the tab now selected: " << windowName(shown.xid).toStdString();
  ASSERT_TRUE(press({u"down:alt"_s, u"down:w"_s, u"up:w"_s, u"up:alt"_s}));
  EXPECT_TRUE(waitUntil([&] { return removedTabs.size() == 2; }, 10000));
  EXPECT_EQ(removedTabs, (QStringList{third, second}));

  // The digit or letter that completed a hot key never went down on a remote computer (Alt did,
  // as any key that may start a combination, and the releases follow the keys that went down).
  const QList<QJsonArray> sent = keysSent().mid(keysBefore);
  // Alt+4 too: it is the tab switch's combination, which consumes it though there is no fourth tab.
  EXPECT_EQ(downsOf(sent, {'1', '2', '3', '4', 'W'}), QStringList{});
}

class SessionTabsHotKeysOffE2eTest : public SessionTabsE2eTest {
 protected:
  SessionTabsHotKeysOffE2eTest() { hotKeysOn = false; }
};

TEST_F(SessionTabsHotKeysOffE2eTest, WithHotKeysSwitchedOffEveryKeyReachesTheSelectedSession) {
  const Shown shown = openAndShow();
  ASSERT_NE(shown.xid, 0);
  const qint64 id = shown.id;
  addTab(id, u"100000003"_s, u"400800"_s);
  QStringList texts;
  ASSERT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    return texts.contains(u"Remote screen 100000003"_s);
  }, kLiveSessionStepWaitMs)) << texts.join(u" | ").toStdString();
  const QString xid = QString::number(shown.xid);
  ASSERT_TRUE(xdotool({u"windowfocus"_s, u"--sync"_s, xid}));
  const QRect screen = grabbed(id, u"Remote screen 100000003"_s).second;
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(screen.center().x() - 10),
                       QString::number(screen.center().y())}));
  ASSERT_TRUE(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(screen.center().x()),
                       QString::number(screen.center().y())}));
  // Alt+1 until the hook holds the keyboard: the keys go to the selected (second) session.
  QList<QJsonArray> sent;
  for (int attempt = 0; attempt < 10 && downsOf(sent, {'1'}).isEmpty(); ++attempt) {
    ASSERT_TRUE(press({u"down:alt"_s, u"down:1"_s, u"up:1"_s, u"up:alt"_s}));
    waitUntil([&] { return !downsOf(sent = keysSent(), {'1'}).isEmpty(); }, 1500);
  }
  ASSERT_FALSE(downsOf(sent, {'1'}).isEmpty()) << "no key reached the session";
  const QString selected = QString::number(downsOf(sent, {'1'}).first().section(u':', 0, 0).toLongLong());
  const qsizetype before = keysSent().size();
  ASSERT_TRUE(press({u"down:alt"_s, u"down:1"_s, u"up:1"_s, u"up:alt"_s, u"down:alt"_s, u"down:w"_s, u"up:w"_s,
                     u"up:alt"_s}));
  EXPECT_TRUE(waitUntil([&] { return keysSent().size() >= before + 8; }, 5000));
  QStringList keys;
  for (const QJsonArray& call : keysSent().mid(before)) {
    keys << QString::number(call.at(0).toInteger()) + u':' + QString::number(call.at(1).toInt()) +
                (call.at(2).toInt() == 0 ? u" down"_s : u" up"_s);
  }
  const QString s = selected;
  EXPECT_EQ(keys, (QStringList{s + u":18 down"_s, s + u":49 down"_s, s + u":49 up"_s, s + u":18 up"_s,
                               s + u":18 down"_s, s + u":87 down"_s, s + u":87 up"_s, s + u":18 up"_s}));
  // No tab changed or closed.
  EXPECT_TRUE(windowName(shown.xid).contains(u"\"400800\""_s)) << windowName(shown.xid).toStdString();
  EXPECT_TRUE(removedTabs.isEmpty());
}

// An RDP session of the live host in its real session window: the stand-in core's tunnel asks for
// the native client (ConnectRdp), the RDP stand-in that the session engine loads takes the call,
// and the client's events (vn-rdp-ctl) bring the window back or end the session.
class RdpSessionE2eTest : public LiveSessionWindowE2eTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_runtime.isValid());
    qputenv("VN_TEST_MODULES", stack.value(u"VN_TEST_MODULES"_s).toUtf8());
    qputenv("VN_RUNTIME_DIR", _runtime.path().toUtf8());
    qputenv("VN_RDP_TEST_SEAM", "1");
    LiveSessionWindowE2eTest::SetUp();
    if (HasFatalFailure()) return;
    answer(u"methodGetRemoteControlSettingCloseConfirm"_s, false);
  }
  void TearDown() override {
    LiveSessionWindowE2eTest::TearDown();
    for (const char* name : {"VN_TEST_MODULES", "VN_RUNTIME_DIR", "VN_RDP_TEST_SEAM"}) qunsetenv(name);
  }
  // Opens the live host's RDP session and waits until its connector is up and the page is built;
  // the window's id and X window.
  std::pair<qint64, qint64> openRdp() {
    const QString remoteId = QString::fromUtf16(kLiveHost);
    const QJsonObject start{
        {u"rootType"_s, u"remote"_s},
        {u"keyCode"_s, QString(u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=6"_s)},
        {u"subWindowIsMore"_s, false},
        {u"pluginTypeInx"_s, 6},
        {u"title"_s, u"400800-18"_s},
        {u"subHost"_s, QJsonObject{{u"remote_id"_s, remoteId},
                                   {u"statuscode"_s, 0x10},
                                   {u"info"_s, QJsonObject{{u"name"_s, u"400800-18"_s}, {u"os"_s, u"windows"_s}}},
                                   {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
    const qint64 id =
        vn::test::awaitTask(_hub->createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
    const qint64 xid = waitForWindow(id);
    if (xid == 0) return {id, 0};
    // The main window's opener gives a session window its size; this test opened it itself.
    vn::test::awaitTask(_hub->windowOperation(id, u"setSize"_s, QCborMap{{u"w"_s, 800}, {u"h"_s, 500}}));
    // The page takes the connector's events once the feature is up: it logs the state it saw.
    const bool built = waitUntil([&] {
      return engineLog(id).contains(u"[remote_rdp_vm] [RemoteRDPVM] RemoteRDPVM state PluginState.success"_s);
    }, kLiveSessionStepWaitMs);
    EXPECT_TRUE(built) << engineLog(id).right(4000).toStdString();
    return {id, built ? xid : 0};
  }
  // What the session engine logged: its lines to the main window's log and its error output.
  QString engineLog(qint64 id) const { return _mainLog.join(u'\n') + u'\n' + childStderr(id); }
  // The stand-in core of the session engine: its log file's process and the RDP plug-in it connected.
  std::pair<QString, qint64> rdpPlugin() const {
    for (const QFileInfo& log : QDir(_coreFolder.path()).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject call = QJsonDocument::fromJson(line).object();
        if (call.value(u"fn"_s).toString() == u"connect_plugin"_s) {
          return {log.baseName().mid(5), call.value(u"args"_s).toArray().at(1).toInteger()};
        }
      }
    }
    return {};
  }
  QStringList coreCallNames() const {
    QStringList names;
    for (const QFileInfo& log : QDir(_coreFolder.path()).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        names << QJsonDocument::fromJson(line).object().value(u"fn"_s).toString();
      }
    }
    return names;
  }
  // The core's RDP event for the session's plug-in, posted through the stand-in's control socket.
  bool postRdpEvent(const QString& name, const QString& text = {}) {
    const auto [pid, plugin] = rdpPlugin();
    if (pid.isEmpty()) return false;
    QJsonObject command{{u"cmd"_s, u"event"_s}, {u"feature"_s, u"rdp"_s}, {u"name"_s, name}, {u"id"_s, plugin}};
    if (!text.isNull()) command.insert(u"text"_s, text);
    QLocalSocket socket;
    socket.connectToServer(_coreFolder.filePath(u"core-"_s + pid + u".sock"_s));
    if (!socket.waitForConnected(5000)) return false;
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(2000);
    waitUntil([&socket] { return socket.canReadLine(); }, 5000);
    return socket.readLine().contains("\"ok\"");
  }
  // vn-rdp-ctl against the session engine's RDP stand-in.
  bool rdpCtl(const QStringList& arguments) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_RDP_CTL_PATH),
               QStringList{u"--socket"_s, _runtime.filePath(u"rdp-ctl.sock"_s)} + arguments);
    if (!tool.waitForStarted(5000)) return false;
    waitUntil([&tool] { return tool.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  }
  // The RDP client's calls of `method` that the stand-in logged, their arguments.
  QList<QJsonObject> rdpCalls(const QString& method) const {
    QList<QJsonObject> found;
    QFile file(_runtime.filePath(u"rdp-calls.jsonl"_s));
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(u"method"_s).toString() == method && !entry.contains(u"event"_s)) {
        found << entry.value(u"arguments"_s).toObject();
      }
    }
    return found;
  }
  // The session engine's messages `method` to the main window, their payloads.
  QList<QJsonObject> toMain(const QString& method) const {
    QList<QJsonObject> found;
    for (const QString& line : callLogLines()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      if (call.value(u"to"_s).toInteger(-1) == 0 && call.value(u"method"_s).toString() == method) {
        found.append(call.value(u"payload"_s).toObject());
      }
    }
    return found;
  }
  QString property(qint64 xid, const QString& name) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.remove(u"XAUTHORITY"_s);
    process.setProcessEnvironment(environment);
    process.start(u"xprop"_s, {u"-id"_s, QString::number(xid), name});
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  bool mapped(qint64 xid) { return xwininfo(xid).contains(u"IsViewable"_s); }
  bool offTaskbar(qint64 xid) { return property(xid, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s); }

  static inline const QString kConnect = uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s;
  QTemporaryDir _runtime;
};

TEST_F(RdpSessionE2eTest, TheTunnelsRequestHidesTheWindowAndAFailedClientBringsItBackWithTheError) {
  const auto [id, xid] = openRdp();
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(mapped(xid));

  // Requests the client cannot connect with leave the window as it is and reach no client.
  ASSERT_TRUE(postRdpEvent(u"ConnectRdp"_s, u"not json"_s));
  ASSERT_TRUE(postRdpEvent(u"ConnectRdp"_s, uR"({"screen_w":1920,"screen_h":1080})"_s));
  // The core delivers its events in order: once the second is ignored, the first was handled.
  EXPECT_TRUE(waitUntil([&] { return engineLog(id).contains(u"ConnectRdp ignored"_s); }, kLiveSessionStepWaitMs))
      << engineLog(id).right(3000).toStdString();
  EXPECT_TRUE(mapped(xid));
  EXPECT_TRUE(rdpCalls(u"connect"_s).isEmpty());

  ASSERT_TRUE(postRdpEvent(u"ConnectRdp"_s, kConnect));
  ASSERT_TRUE(waitUntil([&] { return !rdpCalls(u"connect"_s).isEmpty(); }, kLiveSessionStepWaitMs))
      << engineLog(id).right(3000).toStdString();
  EXPECT_EQ(rdpCalls(u"connect"_s).first(), (QJsonObject{{u"ip"_s, u"127.0.0.1"_s}, {u"port"_s, 3389},
                                                          {u"width"_s, 1920}, {u"height"_s, 1080},
                                                          {u"computerName"_s, u"400800-18"_s}}));
  EXPECT_TRUE(waitUntil([&] { return !mapped(xid) && offTaskbar(xid); }, kLiveSessionStepWaitMs))
      << xwininfo(xid).toStdString() << property(xid, u"_NET_WM_STATE"_s).toStdString();

  // A cancelled connection changes nothing; a failure brings the window back with the error.
  ASSERT_TRUE(rdpCtl({u"raise"_s, u"connect_error"_s, u"\"ERRCONNECT_CONNECT_CANCELLED\""_s}));
  ASSERT_TRUE(rdpCtl({u"raise"_s, u"connect_error"_s, u"\"X\""_s}));
  // In the engine's language: it follows the system's.
  const QStringList failures{u"RDP Connection Failed(error:X)"_s, u"RDP\u8FDE\u63A5\u5931\u8D25(error:X)"_s};
  QString failure;
  QStringList texts;
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(id);
    for (const QString& text : failures) {
      if (texts.contains(text)) failure = text;
    }
    return mapped(xid) && !failure.isEmpty();
  }, kLiveSessionStepWaitMs)) << texts.join(u" | ").toStdString();
  EXPECT_FALSE(offTaskbar(xid)) << property(xid, u"_NET_WM_STATE"_s).toStdString();
  ASSERT_TRUE(waitUntil([&] { return !toMain(u"methodChannelControlClose"_s).isEmpty(); }, kLiveSessionStepWaitMs));
  EXPECT_EQ(toMain(u"methodChannelControlClose"_s).size(), 1) << "the cancelled connection sent one too";
  QJsonObject closed = toMain(u"methodChannelControlClose"_s).first();
  closed.remove(u"methodTargetId"_s);
  EXPECT_EQ(closed, (QJsonObject{{u"pluginType"_s, 6}, {u"remoteId"_s, QString::fromUtf16(kLiveHost)},
                                 {u"fastCode"_s, u""_s}, {u"isFastCode"_s, false}}))
      << QJsonDocument(closed).toJson().toStdString();
  const auto [picture, area] = grabbed(id, failure);
  ASSERT_FALSE(picture.isNull());
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/RdpSessionE2eTest_failure.png"_s);
  EXPECT_EQ(picture.size(), QSize(800, 500));
  EXPECT_TRUE(picture.rect().contains(area) && area.height() > 0) << "the error text is cut";
  EXPECT_TRUE(rdpCalls(u"disConnect"_s).isEmpty());
}

TEST_F(RdpSessionE2eTest, ClosingTheConnectedClientsWindowDisconnectsItAndEndsTheSession) {
  const auto [id, xid] = openRdp();
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(postRdpEvent(u"ConnectRdp"_s, kConnect));
  ASSERT_TRUE(waitUntil([&] { return !rdpCalls(u"connect"_s).isEmpty() && !mapped(xid); }, kLiveSessionStepWaitMs));

  ASSERT_TRUE(rdpCtl({u"raise"_s, u"connect_success"_s}));
  EXPECT_TRUE(waitUntil([&] { return engineLog(id).contains(u"onRdpEvent RDP connection succeeded"_s); }, kLiveSessionStepWaitMs));
  ASSERT_TRUE(rdpCtl({u"raise"_s, u"rdp_window_destroy"_s}));
  ASSERT_TRUE(waitUntil([&] { return !rdpCalls(u"disConnect"_s).isEmpty(); }, kLiveSessionStepWaitMs))
      << engineLog(id).right(3000).toStdString();
  EXPECT_EQ(rdpCalls(u"disConnect"_s).first(), (QJsonObject{{u"port"_s, 3389}}));
  // The feature ends on the core, the main window closes the channel, and the window goes.
  EXPECT_TRUE(waitUntil([&] { return coreCallNames().contains(u"disconnect_plugin"_s); }, kLiveSessionStepWaitMs));
  EXPECT_TRUE(waitUntil([&] { return !toMain(u"methodChannelControlClose"_s).isEmpty(); }, kLiveSessionStepWaitMs));
  EXPECT_TRUE(waitUntil([&] { return xwininfo(xid).isEmpty(); }, kLiveSessionStepWaitMs)) << xwininfo(xid).toStdString();
}

TEST_F(RdpSessionE2eTest, TheTunnelEndingBeforeTheClientConnectedShowsTheWindowAgain) {
  const auto [id, xid] = openRdp();
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(postRdpEvent(u"ConnectRdp"_s, kConnect));
  ASSERT_TRUE(waitUntil([&] { return !rdpCalls(u"connect"_s).isEmpty() && !mapped(xid); }, kLiveSessionStepWaitMs));
  ASSERT_TRUE(postRdpEvent(u"DisConnectRdp"_s));
  EXPECT_TRUE(waitUntil([&] { return mapped(xid) && !offTaskbar(xid); }, kLiveSessionStepWaitMs))
      << xwininfo(xid).toStdString() << property(xid, u"_NET_WM_STATE"_s).toStdString();
  EXPECT_TRUE(rdpCalls(u"disConnect"_s).isEmpty()) << "the client never connected";
}

// Last of the suite: it ends the remote display.
TEST_F(LiveSessionWindowE2eTest, ZTheRemoteDisplayDyingShowsTheConnectionFailureAndTheWindowLivesOn) {
  const Shown shown = openAndShow();
  ASSERT_NE(shown.xid, 0);
  const auto pid = pid_t(stackState().value(u"display"_s).toObject().value(u"pid"_s).toInteger());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // The tab shows the connection failure with the core's code in place of the remote screen.
  const QString name = u"Remote screen "_s + QString::fromUtf16(kLiveHost);
  const QString code = QString::number(vn::core_standin::kLiveDisplayLostError);
  QStringList texts;
  EXPECT_TRUE(waitUntil([&] {
    texts = shownTexts(shown.id);
    return !texts.contains(name) && !texts.filter(code).isEmpty();
  }, 3000)) << texts.join(u" | ").toStdString();
  // The engine lives on: its window still answers a while later (the connector tries again).
  waitUntil([] { return false; }, 1000);
  EXPECT_FALSE(shownTexts(shown.id).isEmpty());
  QStringList lines;
  EXPECT_TRUE(waitUntil([&] {
    lines = childStderr(shown.id).split(u'\n').filter(u"[live_display]"_s);
    return !lines.isEmpty();
  }, 3000));
  // One line per attempt: the connector's immediate retry meets the same dead display again.
  ASSERT_FALSE(lines.isEmpty()) << childStderr(shown.id).toStdString();
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(stack.value(u"VN_DEMO_REMOTE_DISPLAY"_s))) << line.toStdString();
  }
}

}  // namespace
