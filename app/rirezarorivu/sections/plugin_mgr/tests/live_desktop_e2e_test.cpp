// The desktop feature of the demo's live host end to end: the demo stack (scripts/demo-stack) with
// its remote display, the handshake answer of its back end for the demo account, the feature
// manager and the core bridge over the stand-in core, and a texture made over the texture
// channel. What the texture shows is compared with the remote display's own screenshot (xwd);
// keys and clicks go in through the desktop connector and are looked for on the remote display.
// A session window that shows the texture can reuse the same stack and checks.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "host_connect_records.h"
#include "live_display_clipboard.h"
#include "live_session.h"
#include "multiple_tab_menu_controller.h"
#include "remote_desktop_widget.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "bubble_menu_item_model.h"
#include "virtual_mouse_cursor_wheel_view.h"
#include "virtual_mouse_pointer_mode_widget.h"
#include "subview/r_desktop_surface_widget.h"
#include "subview/rd_pan_zoom_widget.h"
#include "vm_fixture.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "recording_desktop_view_model.h"
#include "reconnect_fixture.h"
#include "uikit_plugin_texture.h"
#include "uikit_texture_native.h"
#include "virtual_display.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace vn::test;

namespace {

constexpr auto kLiveHost = u"100000017";    // "400800-18" in the Office group
constexpr auto kPlainHost = u"100000003";   // "400800", a host that is not live
constexpr int kScaled = 32767;

struct ScriptRun {
  int code = -1;
  QString out;
  QString err;
};

// The mean absolute difference per channel of two pictures over `area`.
double meanDifference(const QImage& a, const QImage& b, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * area.width() * area.height());
}

int scaledOf(int pixel, int size) { return int(std::lround(double(pixel) * kScaled / (size - 1))); }

class LiveDesktopE2eTest : public ReconnectTest {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_DEMO_STACK_DIR"_s, folder->filePath(u"state"_s));
    environment.insert(u"XDG_DATA_HOME"_s, folder->filePath(u"data"_s));
    environment.insert(u"VN_DEMO_STACK_BIN"_s, QString::fromUtf8(VN_PROGRAM_DIR));
    const ScriptRun start = script({u"start"_s});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    const ScriptRun env = script({u"env"_s});
    const QRegularExpression line(u"^export (\\w+)='([^']*)'$"_s, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(env.out); it.hasNext();) {
      const auto match = it.next();
      environment.insert(match.captured(1), match.captured(2));
    }
    // The stand-in core in this process reads the display as the app's engine would.
    for (const char* name : {vn::core_standin::kLiveDisplayVariable, vn::core_standin::kLiveXauthorityVariable}) {
      qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
    }
    const QRegularExpression account(u"Demo account: (\\S+)  password: (\\S+)"_s);
    const auto match = account.match(script({u"account"_s}).out);
    ASSERT_TRUE(match.hasMatch());
    signIn(match.captured(1), match.captured(2));
    // The remote machine is up once its terminal shows its prompt (the first start of a terminal
    // may take seconds while its fonts are looked up).
    QElapsedTimer waited;
    waited.start();
    bool shown = false;
    while (!shown && waited.elapsed() < 30000) {
      const QImage screen = remoteScreenshot();
      shown = !screen.isNull() && screen.pixelColor(300, 300) != QColor(u"#1E6E5A"_s);
      if (!shown) QThread::msleep(200);
    }
    ASSERT_TRUE(shown) << "the remote display shows no terminal";
  }
  static void TearDownTestSuite() {
    script({u"stop"_s});
    for (const char* name : {vn::core_standin::kLiveDisplayVariable, vn::core_standin::kLiveXauthorityVariable}) {
      qunsetenv(name);
    }
    folder.reset();
  }
  void SetUp() override {
    ReconnectTest::SetUp();
    vn::plugins::uikit_texture::install(nullptr);
  }
  void TearDown() override {
    VNPluginMgr::share().disconnectAll();
    vn::plugins::uikit_texture::uninstall();
    ReconnectTest::TearDown();
  }

  static ScriptRun script(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/demo-stack"_s, arguments);
    process.waitForFinished(90000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
  static QJsonObject stackState() {
    QFile file(environment.value(u"VN_DEMO_STATE"_s));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
  }
  // A command on the remote display, as a user of that machine would run it.
  static ScriptRun onRemoteDisplay(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    process.setProcessEnvironment(remote);
    process.start(program, arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromLatin1(process.readAllStandardOutput().toBase64()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  static QImage remoteScreenshot() {
    return readXwd(QByteArray::fromBase64(onRemoteDisplay(u"xwd"_s, {u"-root"_s, u"-silent"_s}).out.toLatin1()));
  }
  static QPoint remotePointer() {
    const ScriptRun run = onRemoteDisplay(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s});
    const QString text = QString::fromLatin1(QByteArray::fromBase64(run.out.toLatin1()));
    const QRegularExpression x(u"X=(\\d+)"_s);
    const QRegularExpression y(u"Y=(\\d+)"_s);
    return {x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt()};
  }

  // The back end of the stack, over its TLS with the stack's own CA.
  static QJsonObject request(const QByteArray& method, const QString& path, const QByteArray& body,
                             const QByteArray& contentType) {
    QNetworkAccessManager network;
    QNetworkRequest call(QUrl(environment.value(u"VN_DEMO_BACKEND_URL"_s) + path));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(stackState().value(u"backend"_s).toObject().value(u"ca"_s).toString()));
    call.setSslConfiguration(tls);
    call.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    const QSettings settings(environment.value(u"VN_INSTALL_SETTINGS"_s), QSettings::IniFormat);
    call.setRawHeader("X-AppID", settings.value(u"account/app_id"_s).toString().toUtf8());
    if (!token.isEmpty()) call.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.sendCustomRequest(call, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
  }
  static void signIn(const QString& name, const QString& password) {
    const QByteArray md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    token = request("POST", u"/authorization"_s,
                    QJsonDocument(QJsonObject{{u"loginname"_s, name},
                                              {u"password"_s, QString::fromLatin1(md5)},
                                              {u"ismd5"_s, true}})
                        .toJson(),
                    "application/json")
                .value(u"access_token"_s)
                .toString();
    ASSERT_FALSE(token.isEmpty());
  }
  // The connect handshake's answer of the back end for one of the account's hosts.
  static ExpressInfo handshake(const QString& remoteId) {
    QUrlQuery form;
    form.addQueryItem(u"remote_id"_s, remoteId);
    const QJsonObject answer = request("POST", u"/express_login_v2"_s, form.toString(QUrl::FullyEncoded).toUtf8(),
                                       "application/x-www-form-urlencoded");
    return ExpressInfo::fromJson(QCborValue::fromJsonValue(answer), u"desktop"_s);
  }

  // Connects the host's desktop with the back end's own answer and binds a texture of the
  // texture channel to it; the texture id.
  qint64 connectAndBind(const QString& remoteId) {
    services->answerOnSuccess = handshake(remoteId);
    connectUntil(makeHost(remoteId), PluginType::desktop, PluginState::success);
    desktop = VNPluginMgr::share().desktopInterface(PluginType::desktop, remoteId);
    if (!desktop) return -1;
    desktop->setDesktopEventListener(viewModel);
    const std::optional<TextureIds> ids = awaitTask(texture.createTexture(*desktop->_pluginId(), 0), 2s);
    if (!ids) return -1;
    EXPECT_TRUE(desktop->bindView(QString::number(ids->textureId), 0));
    return ids->textureId;
  }
  // The texture's frame once more than `after` frames were written.
  static QImage frameAfter(qint64 textureId, quint64 after) {
    StandinHarness::waitFor([&] { return vn::toolkit::TextureRegistry::frameCount(textureId) > after; }, 5000);
    return vn::toolkit::TextureRegistry::frame(textureId);
  }
  // A session window of the display's size below its 32-pixel title bar, showing the live host
  // at 1:1 once its surface has the display's size. The test deletes `session` and puts the
  // session's services back.
  void openLiveSession(QWidget& window, RemoteDesktopWidget*& session) {
    auto vmServices = std::make_shared<FakeVmServices>();
    vmServices->ratio = 1.0;
    RemoteDesktopVMServices::install(vmServices);
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);
    services->answerOnSuccess = handshake(QString::fromUtf16(kLiveHost));
    connectUntil(makeHost(QString::fromUtf16(kLiveHost)), PluginType::desktop, PluginState::success);
    window.resize(1600, 932);
    auto* tabs = new MultipleTabMenuController(nullptr, u"tab-1"_s, {}, &window);
    RemoteDesktopWidget::Params params;
    params.remoteId = QString::fromUtf16(kLiveHost);
    params.windowKeyCode = u"tab-1"_s;
    params.multipleTabController = tabs;
    session = new RemoteDesktopWidget(std::move(params), &window);
    session->setGeometry(0, 32, 1600, 900);
    window.show();
    const std::shared_ptr<RemoteDesktopVM> vm = session->viewModel();
    advanceUntil([&] { return StandinHarness::waitFor([&] { return vm->isStartupDone && vm->textureId > 0; }, 50); },
                 30'000);
    ASSERT_TRUE(vm->isStartupDone);
    ASSERT_GT(vm->textureId, 0);
    vm->propertyData.currentFitMode = DesktopResolutionType::origin;
    advanceUntil([&] {
      return StandinHarness::waitFor([&] { return vm->surfaceViewSize == QSizeF(1600, 900); }, 50);
    }, 20'000);
    ASSERT_EQ(vm->surfaceViewSize, QSizeF(1600, 900));
  }
  bool viewHeard(const QString& prefix) const {
    for (const QString& event : viewModel->heard) {
      if (event.startsWith(prefix)) return true;
    }
    return false;
  }

  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline QProcessEnvironment environment;
  static inline QString token;
  UikitPluginTexture texture;
  std::shared_ptr<VNPluginDesktopConnector> desktop;
  std::shared_ptr<RecordingDesktopViewModel> viewModel = std::make_shared<RecordingDesktopViewModel>();
};

TEST_F(LiveDesktopE2eTest, AHostThatIsNotLiveKeepsTheScriptedPicture) {
  EXPECT_FALSE(handshake(QString::fromUtf16(kPlainHost)).session.endsWith(QLatin1StringView(vn::core_standin::kLiveSessionMark)));
  const qint64 textureId = connectAndBind(QString::fromUtf16(kPlainHost));
  ASSERT_GT(textureId, 0);
  const QImage frame = frameAfter(textureId, 0);
  EXPECT_EQ(frame.size(), QSize(64, 36));
  EXPECT_EQ(frame.pixelColor(4, 18), QColor(Qt::red));
}

TEST_F(LiveDesktopE2eTest, TheLiveHostShowsTheRemoteDisplayAndTakesClicksAndKeys) {
  const qint64 textureId = connectAndBind(QString::fromUtf16(kLiveHost));
  ASSERT_GT(textureId, 0);
  // The first frame and the picture's size came from the display before the view was bound.
  EXPECT_TRUE(viewHeard(u"onFirstFrameEvent(0"_s)) << viewModel->heard.join(u' ').toStdString();
  // The listener hands the picture's size on once the session's view model is there (its wait
  // runs on the test's clock).
  advanceUntil([&] { return StandinHarness::waitFor([&] { return viewHeard(u"onImageInfo(1600,900,0"_s); }, 50); },
               20'000);
  EXPECT_TRUE(viewHeard(u"onImageInfo(1600,900,0"_s)) << viewModel->heard.join(u' ').toStdString();

  const QImage frame = frameAfter(textureId, 0);
  ASSERT_EQ(frame.size(), QSize(1600, 900));
  const QImage screenshot = remoteScreenshot();
  ASSERT_EQ(screenshot.size(), QSize(1600, 900));
  if (!qEnvironmentVariableIsEmpty("VN_LIVE_DESKTOP_PICTURES")) {
    frame.save(qEnvironmentVariable("VN_LIVE_DESKTOP_PICTURES") + u"/texture.png"_s);
    screenshot.save(qEnvironmentVariable("VN_LIVE_DESKTOP_PICTURES") + u"/screenshot.png"_s);
  }
  // The terminal's corner and the root window around it, and a stretch of plain root.
  EXPECT_LT(meanDifference(frame, screenshot, QRect(40, 30, 400, 300)), 8.0);
  EXPECT_LT(meanDifference(frame, screenshot, QRect(1200, 650, 300, 200)), 8.0);
  const QColor root = frame.pixelColor(1500, 850);
  EXPECT_EQ(root, QColor(u"#1E6E5A"_s));
  EXPECT_NE(frame.pixelColor(300, 300), root);  // the terminal

  // A click into the terminal lands on the same point of the remote display and gives it focus.
  const QPoint target(400, 320);
  const qint64 x = scaledOf(target.x(), 1600);
  const qint64 y = scaledOf(target.y(), 900);
  EXPECT_TRUE(desktop->sendMouseMove(x, y, VNMouseType::hover));
  EXPECT_TRUE(desktop->sendMouseDown(x, y, VNMouseType::left));
  EXPECT_TRUE(desktop->sendMouseUp(x, y, VNMouseType::left));
  EXPECT_EQ(remotePointer(), target);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return viewHeard(u"onCursorLockChange(0,"_s); }, 3000));

  // Keys typed into the session reach the remote shell.
  const QString marker = environment.value(u"VN_DEMO_STACK_DIR"_s) + u"/typed-ok"_s;
  QFile::remove(marker);
  EXPECT_TRUE(desktop->_sendKeyboardString(u"touch \"$VN_DEMO_STACK_DIR/typed-ok\""_s));
  EXPECT_TRUE(desktop->_sendKeyboardEventWithVKey(false, 0x0D, 1));
  EXPECT_TRUE(desktop->_sendKeyboardEventWithVKey(true, 0x0D, 0));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return QFileInfo::exists(marker); }, 5000));

  // What was typed changed the display, so a newer frame shows it.
  EXPECT_TRUE(viewHeard(u"onNewFrameEvent"_s));
  EXPECT_GT(vn::toolkit::TextureRegistry::frameCount(textureId), 1u);
}

// The session's own screen on the live host: the session widget shows the remote display at its
// own size, and a click on its picture lands on the same point of the remote display.
TEST_F(LiveDesktopE2eTest, TheSessionWidgetShowsTheLiveDisplayAtOneToOneAndItsClicksLandThere) {
  QWidget window;
  RemoteDesktopWidget* session = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLiveSession(window, session));
  const std::shared_ptr<RemoteDesktopVM> vm = session->viewModel();
  frameAfter(vm->textureId, 0);
  // The picture is remade whenever the texture changes; the one shown is the surface's latest.
  const auto picture = [&session] { return session->surfaceView()->surface()->picture(); };
  StandinHarness::waitFor([&] { return picture() && picture()->size() == QSize(1600, 900); }, 3000);
  ASSERT_TRUE(picture());
  ASSERT_EQ(picture()->size(), QSize(1600, 900));

  const QImage shown = picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage screenshot = remoteScreenshot();
  ASSERT_EQ(screenshot.size(), QSize(1600, 900));
  if (!qEnvironmentVariableIsEmpty("VN_LIVE_DESKTOP_PICTURES")) {
    window.grab().save(qEnvironmentVariable("VN_LIVE_DESKTOP_PICTURES") + u"/session.png"_s);
  }
  EXPECT_LT(meanDifference(shown, screenshot, QRect(40, 30, 400, 300)), 8.0);
  EXPECT_LT(meanDifference(shown, screenshot, QRect(1200, 650, 300, 200)), 8.0);

  // A click into the terminal through the session's input area.
  RdPanZoomWidget* area = session->surfaceView()->inputArea();
  const QPoint target(400, 320);
  const QPoint local = picture()->mapTo(area, target);
  QTest::mouseMove(area, local);
  QTest::mouseClick(area, Qt::LeftButton, {}, local);
  QPoint landed;
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    landed = remotePointer();
    return std::abs(landed.x() - target.x()) <= 1 && std::abs(landed.y() - target.y()) <= 1;
  }, 3000)) << landed.x() << "," << landed.y();

  delete session;
  RemoteDesktopVMServices::install(nullptr);
  vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::same);
}

// The pointer-mode wheel of the session on the live host: shown by the toolbar's wheel item, a
// turn of its ring rolls the remote wheel, and the window under the remote pointer scrolls.
TEST_F(LiveDesktopE2eTest, ThePointerModeWheelScrollsTheLiveDisplay) {
  // A window on the remote display that prints the buttons it gets, over the display's centre.
  QProcess tester;
  QProcessEnvironment remote = environment;
  remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
  remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
  tester.setProcessEnvironment(remote);
  tester.start(u"xev"_s, {u"-geometry"_s, u"300x200+650+350"_s, u"-name"_s, u"vn-wheel-tester"_s, u"-event"_s,
                          u"mouse"_s});
  ASSERT_TRUE(tester.waitForStarted(5000));
  const auto stopTester = qScopeGuard([&tester] {
    tester.kill();
    tester.waitForFinished(5000);
  });
  ASSERT_TRUE(StandinHarness::waitFor([] {
    const ScriptRun found = onRemoteDisplay(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"vn-wheel-tester"_s});
    return found.code == 0 && !found.out.isEmpty();
  }, 10000));

  QWidget window;
  RemoteDesktopWidget* session = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLiveSession(window, session));
  const auto cleanUp = qScopeGuard([&session] {
    delete session;
    RemoteDesktopVMServices::install(nullptr);
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::same);
  });
  const std::shared_ptr<RemoteDesktopVM> vm = session->viewModel();
  frameAfter(vm->textureId, 0);
  const auto picture = [&session] { return session->surfaceView()->surface()->picture(); };
  ASSERT_TRUE(StandinHarness::waitFor([&] { return picture() && picture()->size() == QSize(1600, 900); }, 3000));
  // The remote pointer goes over the tester, through the session's own picture.
  RdPanZoomWidget* area = session->surfaceView()->inputArea();
  const QPoint over(800, 450);
  QTest::mouseMove(area, picture()->mapTo(area, over));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return (remotePointer() - over).manhattanLength() <= 2; }, 3000));

  auto tap = std::make_shared<BubbleMenuItemModel>();
  tap->tapType = BubbleMenuTapType::menuWheel;
  vm->handlingTapEvents(tap);
  auto* layer = session->findChild<VirtualMousePointerModeWidget*>();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->isVisible());
  const QRectF box = layer->wheelRect();
  const double r = VirtualMouseCursorWheelView::ringRadiusForSide(box.width());
  const auto ring = [&](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return box.center() + QPointF(r * std::sin(a), -r * std::cos(a));
  };
  // A clockwise turn of a little over 20 degrees: one roll of -40, downwards.
  QTest::mousePress(layer, Qt::LeftButton, {}, ring(0).toPoint());
  for (int d = 1; d <= 24; ++d) {
    QMouseEvent move(QEvent::MouseMove, ring(d), layer->mapToGlobal(ring(d)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(layer, &move);
  }
  QTest::mouseRelease(layer, Qt::LeftButton, {}, ring(24).toPoint());
  EXPECT_TRUE(layer->isVisible()) << "a turn on the wheel keeps it";

  QByteArray heard;
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    tester.waitForReadyRead(50);
    heard += tester.readAllStandardOutput();
    return heard.contains("button 5,");
  }, 5000)) << heard.toStdString();
  EXPECT_FALSE(heard.contains("button 4,")) << "a clockwise turn scrolls down only";
}

TEST_F(LiveDesktopE2eTest, TheSessionsResolutionsAreTheDisplaysOwn) {
  ASSERT_GT(connectAndBind(QString::fromUtf16(kLiveHost)), 0);
  const auto modes = desktop->_getAllDisplaySetting(0);
  ASSERT_TRUE(modes.has_value());
  ASSERT_FALSE(modes->isEmpty());
  EXPECT_EQ(modes->first().width, 1600);
  EXPECT_EQ(modes->first().height, 900);
  // A size the display does not offer is refused.
  RDisplaySettingItem odd;
  odd.width = 1234;
  odd.height = 567;
  EXPECT_FALSE(desktop->_setDisplaySetting(0, odd));
}

// The clipboard's text both ways between a display of the app's own (a second Xvfb here) and the
// remote display, each side's CLIPBOARD owned as a program of that machine would own it.
TEST_F(LiveDesktopE2eTest, TheClipboardTextGoesBothWays) {
  QProcess appDisplay;
  appDisplay.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"320x240x24"_s, u"-nolisten"_s,
                               u"tcp"_s, u"-noreset"_s});
  ASSERT_TRUE(appDisplay.waitForStarted(5000));
  QByteArray number;
  while (!number.contains('\n') && appDisplay.waitForReadyRead(10000)) number += appDisplay.readAllStandardOutput();
  ASSERT_FALSE(number.trimmed().isEmpty());
  const vn::core_standin::LiveDisplayAddress app{":" + number.trimmed(), {}};
  const vn::core_standin::LiveDisplayAddress remote = vn::core_standin::LiveDisplayAddress::fromEnvironment();
  const QByteArray appsDisplayBefore = qgetenv("DISPLAY");
  qputenv("DISPLAY", app.display);  // the app's display, as the engine finds it

  ASSERT_GT(connectAndBind(QString::fromUtf16(kLiveHost)), 0);
  const auto clipboardOf = [](const vn::core_standin::LiveDisplayAddress& address) {
    return vn::core_standin::readClipboardText(address, 500, nullptr).value_or(QByteArray());
  };
  QString error;
  // Copied on the app's machine, pasted on the remote one.
  const QByteArray toRemote = "copied beside the app";
  auto appOwner = vn::core_standin::ClipboardOwner::take(app, toRemote, &error);
  ASSERT_TRUE(appOwner) << error.toStdString();
  desktop->tryDrawClipobard();  // the pointer entered the remote screen
  EXPECT_TRUE(StandinHarness::waitFor([&] { return clipboardOf(remote) == toRemote; }, 5000));
  // Copied on the remote machine, pasted beside the app.
  const QByteArray fromRemote = "copied on the remote machine \xc3\xa9";
  auto remoteOwner = vn::core_standin::ClipboardOwner::take(remote, fromRemote, &error);
  ASSERT_TRUE(remoteOwner) << error.toStdString();
  desktop->trySetClipboard();  // the pointer left it
  EXPECT_TRUE(StandinHarness::waitFor([&] { return clipboardOf(app) == fromRemote; }, 5000));
  // Switched off, that way carries nothing.
  EXPECT_TRUE(desktop->_setSendClipboardContent(false, false));
  appOwner = vn::core_standin::ClipboardOwner::take(app, "not for the remote machine", &error);
  ASSERT_TRUE(appOwner) << error.toStdString();
  desktop->tryDrawClipobard();
  QThread::msleep(700);
  EXPECT_EQ(clipboardOf(remote), fromRemote);

  VNPluginMgr::share().disconnectAll();
  appOwner.reset();
  remoteOwner.reset();
  if (appsDisplayBefore.isNull()) {
    qunsetenv("DISPLAY");
  } else {
    qputenv("DISPLAY", appsDisplayBefore);
  }
  appDisplay.terminate();
  appDisplay.waitForFinished(5000);
}

// The remote display changing its size: the stack's Xvfb refuses RandR size changes, so the live
// host shows a display that can (Xephyr, nested in a private Xvfb) for this case.
TEST_F(LiveDesktopE2eTest, TheSessionFollowsTheRemoteDisplaysNewSizeWithOneSizeMessage) {
  const auto startServer = [](QProcess& server, const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment) {
    server.setProcessEnvironment(environment);
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(program, arguments);
    if (!server.waitForStarted(5000)) return QByteArray();
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    return number.trimmed().isEmpty() ? QByteArray() : ":" + number.trimmed();
  };
  QProcess host;
  const QByteArray hostDisplay = startServer(host, u"Xvfb"_s,
      {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1920x1200x24"_s, u"-nolisten"_s, u"tcp"_s,
       u"-noreset"_s},
      QProcessEnvironment::systemEnvironment());
  ASSERT_FALSE(hostDisplay.isEmpty());
  QProcessEnvironment onHost = QProcessEnvironment::systemEnvironment();
  onHost.insert(u"DISPLAY"_s, QString::fromLatin1(hostDisplay));
  onHost.remove(u"XAUTHORITY"_s);
  QProcess nested;
  const QByteArray display = startServer(nested, u"Xephyr"_s,
      {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"1600x900x24"_s, u"-resizeable"_s, u"-nolisten"_s, u"tcp"_s}, onHost);
  ASSERT_FALSE(display.isEmpty()) << "Xephyr is not installed";
  qputenv(vn::core_standin::kLiveDisplayVariable, display);
  qputenv(vn::core_standin::kLiveXauthorityVariable, "");
  // The stack's display again for the cases after this one, however this one ends.
  const auto restore = qScopeGuard([] {
    VNPluginMgr::share().disconnectAll();
    for (const char* name : {vn::core_standin::kLiveDisplayVariable, vn::core_standin::kLiveXauthorityVariable}) {
      qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
    }
  });

  const qint64 textureId = connectAndBind(QString::fromUtf16(kLiveHost));
  ASSERT_GT(textureId, 0);
  EXPECT_EQ(frameAfter(textureId, 0).size(), QSize(1600, 900));
  QProcess xrandr;
  QProcessEnvironment onNested = onHost;
  onNested.insert(u"DISPLAY"_s, QString::fromLatin1(display));
  xrandr.setProcessEnvironment(onNested);
  xrandr.start(u"xrandr"_s, {u"-s"_s, u"1280x1024"_s});
  ASSERT_TRUE(xrandr.waitForFinished(10000));
  ASSERT_EQ(xrandr.exitCode(), 0) << xrandr.readAllStandardError().toStdString();
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    return vn::toolkit::TextureRegistry::frame(textureId).size() == QSize(1280, 1024);
  }, 5000));
  // Drawing on the display after the change sends frames, never a second size message.
  QProcess draw;
  draw.setProcessEnvironment(onNested);
  draw.start(u"xsetroot"_s, {u"-solid"_s, u"#335577"_s});
  ASSERT_TRUE(draw.waitForFinished(10000));
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    return vn::toolkit::TextureRegistry::frame(textureId).pixelColor(640, 512) == QColor(u"#335577"_s);
  }, 5000));
  EXPECT_EQ(viewModel->heard.filter(u"onDisplayChanged("_s).size(), 1) << viewModel->heard.join(u' ').toStdString();
  EXPECT_TRUE(viewModel->heard.contains(u"onDisplayChanged(1280,1024)"_s)) << viewModel->heard.join(u' ').toStdString();
  // A click at the new picture's far corner lands there: the input follows the new size too.
  const qint64 x = scaledOf(1200, 1280);
  const qint64 y = scaledOf(1000, 1024);
  EXPECT_TRUE(desktop->sendMouseMove(x, y, VNMouseType::hover));
  QProcess pointer;
  pointer.setProcessEnvironment(onNested);
  pointer.start(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s});
  ASSERT_TRUE(pointer.waitForFinished(10000));
  const QString location = QString::fromLatin1(pointer.readAllStandardOutput());
  EXPECT_TRUE(location.contains(u"X=1200"_s) && location.contains(u"Y=1000"_s)) << location.toStdString();

  VNPluginMgr::share().disconnectAll();
  nested.terminate();
  nested.waitForFinished(5000);
  host.terminate();
  host.waitForFinished(5000);
}

// Last of the suite: it ends the remote display.
TEST_F(LiveDesktopE2eTest, ZKillingTheDisplayEndsTheFeatureWithAConnectionError) {
  listen(PluginType::desktop, QString::fromUtf16(kLiveHost));
  const qint64 textureId = connectAndBind(QString::fromUtf16(kLiveHost));
  ASSERT_GT(textureId, 0);
  frameAfter(textureId, 0);
  const auto pid = pid_t(stackState().value(u"display"_s).toObject().value(u"pid"_s).toInteger());
  ASSERT_GT(pid, 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  viewModel->heard.clear();
  const bool failed = StandinHarness::waitFor(
      [&] { return VNPluginMgr::share().state(PluginType::desktop, QString::fromUtf16(kLiveHost)) != PluginState::success; },
      3000);
  const QString console = QString::fromStdString(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(failed);
  // The connector shows the connection failure with the core's code (and then tries again).
  EXPECT_TRUE(heardSince(st(PluginState::success)).contains(st(PluginState::disconnect, vn::core_standin::kLiveDisplayLostError)))
      << heard->join(u' ').toStdString();
  const QStringList lines = console.split(u'\n').filter(u"[live_display]"_s);
  ASSERT_EQ(lines.size(), 1) << console.toStdString();
  EXPECT_TRUE(lines.first().contains(environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s)));
}

}  // namespace
