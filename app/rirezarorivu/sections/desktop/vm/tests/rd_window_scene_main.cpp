// rd-window-scene: a session window around the remote-desktop view model, on the stand-in core,
// whose window operations are the window host's real ones on this window: it is placed and
// fitted as a session window is. VN_RD_WINDOW_SCENE_STATE: "saved" (placed from a host's saved
// geometry), "fitted" (a 1000 x 800 window fitted to a 1920 x 1080 picture; with QT_SCALE_FACTOR
// 1.5 from the test), "phone" (a phone host in portrait) or "turned" (the same phone turned to
// landscape). Prints the window's frame, the picture's rectangle and the view model's values as
// one JSON line once the window settled. VN_RD_WINDOW_SCENE_START "x,y,w,h": the window's frame
// before the state's steps (50,50,1000,800 when unset).

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "remote_desktop_vm_init_window.h"
#include "texture_view.h"
#include "vm_fixture.h"
#include "vn_texture_registry.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

constexpr qint64 kSceneWindowId = 1;

// The window host of this one-window engine: operations act on the scene's window.
class SceneWindowHost final : public vn::toolkit::MultiWindow {
 public:
  explicit SceneWindowHost(QWidget& window) : _window(window) {}
  QCoro::Task<qint64> createWindow(QString) override { co_return 0; }
  QCoro::Task<qint64> createAttachedWindow(vn::toolkit::AttachedWindowOptions) override { co_return 0; }
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override { co_return QList<qint64>{kSceneWindowId}; }
  QCoro::Task<QCborValue> invokeMethod(qint64, QString, QCborValue) override { co_return QCborValue(); }
  void setMethodReceiver(vn::toolkit::WindowMethodReceiver) override {}
  QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation, QCborMap arguments) override {
    if (windowId != kSceneWindowId) throw vn::toolkit::MultiWindowError(u"no such window"_s);
    co_return vn::toolkit::runWindowOperation(_window, operation, arguments);
  }

 private:
  QWidget& _window;
};

// The session window: a title bar, the remote picture centred in the body, a side panel for a
// phone. It lays itself out from its size and the view model's surface size.
class SceneSessionWindow final : public QWidget {
 public:
  SceneSessionWindow() {
    setWindowTitle(u"vn-rd-window-scene"_s);
    setStyleSheet(u"QWidget#titleBar { background: #2b2f38; } QWidget#sidePanel { background: #3b4150; }"_s);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0x10, 0x12, 0x15));
    setPalette(shade);
    titleBar = new QWidget(this);
    titleBar->setObjectName(u"titleBar"_s);
    titleBar->setAttribute(Qt::WA_StyledBackground);
    sidePanel = new QWidget(this);
    sidePanel->setObjectName(u"sidePanel"_s);
    sidePanel->setAttribute(Qt::WA_StyledBackground);
    sidePanel->hide();
  }
  void place(TextureView* view, QSizeF surface, bool phone) {
    titleBar->setGeometry(0, 0, width(), 32);
    const int side = phone ? 280 : 0;
    sidePanel->setVisible(phone);
    sidePanel->setGeometry(width() - side, 32, side, height() - 32);
    const QRect body(0, 32, width() - side, height() - 32);
    const QSize size = surface.toSize();
    if (view != nullptr) view->setGeometry(QRect(QPoint(0, 0), size).translated(body.center() - QRect(QPoint(0, 0), size).center()));
  }

  QWidget* titleBar = nullptr;
  QWidget* sidePanel = nullptr;
};

QJsonObject sceneRect(const QRect& area) {
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void sceneSettle(int ms = 150) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_WINDOW_SCENE_STATE");
  QApplication application(argc, argv);

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  VnPluginMgrServices::install(services);
  auto vmServices = std::make_shared<FakeVmServices>();
  vmServices->realWindow = true;
  vmServices->windowId = QString::number(kSceneWindowId);
  RemoteDesktopVMServices::install(vmServices);
  vn::plugins::uikit_texture::install(nullptr);
  vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);

  SceneSessionWindow window;
  SceneWindowHost host(window);
  vn::toolkit::MultiWindow::setInstance(&host);
  const bool phone = state == u"phone"_s || state == u"turned"_s;
  QRect start(50, 50, 1000, 800);
  const QStringList startParts = qEnvironmentVariable("VN_RD_WINDOW_SCENE_START").split(u',');
  if (startParts.size() == 4) {
    start = QRect(startParts[0].toInt(), startParts[1].toInt(), startParts[2].toInt(), startParts[3].toInt());
  }
  window.setGeometry(start);
  window.show();
  sceneSettle();

  const QString remoteId = u"WSCENE"_s;
  auto record = makeHost(remoteId);
  if (phone) {
    services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"android"_s}};
    RemoteAddrInfo address;
    address.remote = HostStateInfo::fromRecentFastCodeJson(
        QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}}}});
    record->remoteAddrInfo = address;
  }
  const int started = awaitTask(VNPluginMgr::share().connect(record, PluginType::desktop, {}));
  const bool connected =
      started == 0 && StandinHarness::waitFor([&] {
        return VNPluginMgr::share().state(PluginType::desktop, remoteId) == PluginState::success;
      });

  RemoteDesktopVM::Arguments arguments;
  arguments.context = &window;
  arguments.remoteId = remoteId;
  auto* tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, &window);
  arguments.multipleTabController = tabs;
  auto vm = RemoteDesktopVM::create(arguments);
  StandinHarness::waitFor([&] { return vm->isStartupDone; });
  // The picture's size as the scene states it, whatever the stand-in's own picture is.
  vm->isSplitScreenWindow = true;
  vm->remoteImageWidth = phone ? 1080 : 1920;
  vm->remoteImageHeight = phone ? 1920 : 1080;
  vmServices->ratio = window.devicePixelRatioF();
  // The start-up fitted the window to the stand-in's own picture: the state begins from its frame.
  window.setMinimumSize(0, 0);
  window.setGeometry(start);

  TextureView* view = nullptr;
  const auto relayout = [&] {
    sceneSettle();
    BubbleMenuData toolbar;
    toolbar.screenWidth = window.width();
    toolbar.screenHeight = window.height();
    vm->bubbleMenuData = toolbar;
    awaitTask(vm->refreshSurfaceViewSize());
    window.place(view, vm->surfaceViewSize, phone);
    sceneSettle();
  };

  bool fitted = false;
  if (state == u"saved"_s) {
    RdPropertyData saved;
    saved.lastWindowWidth = 1200;
    saved.lastWindowHeight = 800;
    saved.lastImageWidth = 1920;
    saved.lastImageHeight = 1080;
    saved.lastDeviceWidth = 1600;
    saved.lastDeviceHeight = 1000;
    saved.lastWindowsScale = 1;
    saved.lastWindowsOffsetX = 200;
    saved.lastWindowsOffsetY = 100;
    saved.lastWindowsGlobalOffsetX = 200;
    saved.lastWindowsGlobalOffsetY = 100;
    const auto size = RemoteDesktopInitWindow::getDefaultWindowsSize(std::nullopt, 1.0, false, saved, QSizeF(1600, 1000));
    const auto offset =
        RemoteDesktopInitWindow::getDefaultWindowsOffset(std::nullopt, 1.0, false, saved, QSizeF(1600, 1000), 0);
    const std::optional<QSizeF> frameSize = size ? std::optional<QSizeF>(size->Size) : std::nullopt;
    awaitTask(RemoteDesktopInitWindow::setWindowFrame(QString::number(kSceneWindowId), frameSize, offset, 1.0));
    relayout();
    fitted = awaitTask(vm->warpWindowSize(true));
  } else {
    relayout();
    fitted = awaitTask(vm->warpWindowSize(true));
    if (state == u"turned"_s) {
      relayout();
      awaitTask(vm->exchangeMobileWindowsSize(1920, 1080));
      vm->remoteImageWidth = 1920;
      vm->remoteImageHeight = 1080;
      relayout();
      fitted = awaitTask(vm->warpWindowSize(true));
    }
  }
  relayout();

  const qint64 texture = vm->textureId;
  view = new TextureView(texture, &window);
  view->show();
  window.place(view, vm->surfaceViewSize, phone);
  StandinHarness::waitFor([&] { return !vn::toolkit::TextureRegistry::frame(texture).isNull(); }, 3000);
  sceneSettle(300);

  const QRect frame = window.geometry();
  const QJsonObject report{{u"connected"_s, connected},
                           {u"fitted"_s, fitted},
                           {u"window"_s, sceneRect(frame)},
                           {u"surface"_s, sceneRect(view->geometry())},
                           {u"ratio"_s, window.devicePixelRatioF()},
                           {u"minimum"_s, sceneRect(QRect(QPoint(), window.minimumSize()))}};
  std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  const int code = QApplication::exec();
  vm->dispose();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  return code;
}
