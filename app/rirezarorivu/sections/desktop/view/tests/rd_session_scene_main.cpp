// rd-session-scene: the session widget of a connected desktop in a 1000 x 640 window below a
// 32-pixel title bar, on the stand-in core and the view plug-in's native side, as the screen test
// photographs it. VN_RD_SESSION_SCENE_STATE: "connected", "movingTip", "remoteMouseTip", "phone"
// (an iPhone host: side panel), "android" (pointer at the bottom: navigation bar), "androidWatch"
// (watch-only: no bar), "kvm" (no video signal), "kvmWake" ("Wake Up Now" pressed) or "subMenu" (the
// tab's display menu open at x 900: the toolbar's sub-menu panel). Prints the
// layers' window rectangles and visibility as one JSON line.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>

#include "localization_scope.h"
#include "bubble_menu_item_model.h"
#include "remote_desktop_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

QJsonObject layerOf(const QWidget* root, const QString& name) {
  // A layer that was just replaced (the picture of an earlier texture) stays hidden until its
  // deferred deletion: the one shown is the layer.
  const QList<QWidget*> found = root->findChildren<QWidget*>(name);
  const QWidget* layer = found.isEmpty() ? nullptr : found.first();
  for (const QWidget* candidate : found) {
    if (candidate->isVisibleTo(root->window())) layer = candidate;
  }
  if (layer == nullptr) return {{u"shown"_s, false}};
  const QRect area(layer->mapTo(root->window(), QPoint(0, 0)), layer->size());
  return {{u"shown"_s, layer->isVisibleTo(root->window())},
          {u"x"_s, area.x()},
          {u"y"_s, area.y()},
          {u"w"_s, area.width()},
          {u"h"_s, area.height()}};
}

// A host whose remote side runs `platform` (its connect answer says the same).
std::shared_ptr<VNHost> hostOn(const QString& remoteId, const QString& platform) {
  auto host = makeHost(remoteId);
  if (platform.isEmpty()) return host;
  RemoteAddrInfo address;
  address.remote = HostStateInfo::fromRecentFastCodeJson(QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, platform}}}});
  host->remoteAddrInfo = address;
  return host;
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_SESSION_SCENE_STATE", u"connected"_s);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  QString platform;
  if (state == u"phone"_s) platform = u"ios"_s;
  if (state.startsWith(u"android"_s)) platform = u"android"_s;
  if (state.startsWith(u"kvm"_s)) platform = u"pexakvm"_s;
  if (!platform.isEmpty()) services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, platform}};
  VnPluginMgrServices::install(services);
  auto vmServices = std::make_shared<FakeVmServices>();
  vmServices->ratio = 1.0;
  RemoteDesktopVMServices::install(vmServices);
  vn::plugins::uikit_texture::install(nullptr);
  vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);

  QWidget window;
  window.setWindowTitle(u"vn-rd-session-scene"_s);
  window.setFixedSize(1000, 640);
  window.setStyleSheet(u"QWidget#titleBar { background: #2b2f38; }"_s);
  auto* titleBar = new QWidget(&window);
  titleBar->setObjectName(u"titleBar"_s);
  titleBar->setAttribute(Qt::WA_StyledBackground);
  titleBar->setGeometry(0, 0, 1000, 32);

  const QString remoteId = u"SESSION"_s;
  const PluginType type = state == u"androidWatch"_s ? PluginType::desktopWatch : PluginType::desktop;
  const int started = awaitTask(VNPluginMgr::share().connect(hostOn(remoteId, platform), type, {}));
  const bool connected = started == 0 && StandinHarness::waitFor([&] {
                           return VNPluginMgr::share().state(type, remoteId) == PluginState::success;
                         });
  auto* tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, &window);
  RemoteDesktopWidget::Params params;
  params.remoteId = remoteId;
  params.pluginType = type;
  params.windowKeyCode = u"tab"_s;
  params.multipleTabController = tabs;
  auto* session = new RemoteDesktopWidget(std::move(params), &window);
  session->setGeometry(0, 32, 1000, 608);
  window.show();
  auto vm = session->viewModel();
  // A loaded machine may take many seconds for the session's start; the test's own time-out ends a
  // scene that never gets there.
  constexpr int kStartWaitMs = 40000;
  StandinHarness::waitFor([&] { return vm->isStartupDone && vm->textureId > 0; }, kStartWaitMs);
  const bool hasPicture = !state.startsWith(u"kvm"_s);
  if (hasPicture) StandinHarness::waitFor([&] { return !vm->surfaceViewSize.isEmpty(); }, kStartWaitMs);

  if (state == u"movingTip"_s) vm->isShowRemoteMouseMovingTip = true;
  if (state == u"remoteMouseTip"_s) {
    vm->propertyData.isRemoteMouse = true;
    vm->setMouseSensitivity(1.5);
  }
  if (state.startsWith(u"android"_s)) session->onSessionHover(608 - 10);
  if (state == u"kvmWake"_s) {
    if (auto* wake = session->findChild<QLabel*>(u"kvmWakeupNow"_s)) Q_EMIT wake->linkActivated(u"#"_s);
  }
  if (state == u"subMenu"_s) {
    auto item = std::make_shared<BubbleMenuItemModel>();
    item->subWidth = 240;
    for (const QString& title : {u"Original resolution"_s, u"Fit to window"_s, u"Stretch"_s}) {
      auto row = std::make_shared<BubbleMenuItemModel>();
      row->title = title;
      item->subList.append(row);
    }
    if (_TabElementData* tab = tabs->element(u"tab"_s)) tab->displayMenuData = item;
    tabs->resetDisplayKeyCodeId(u"tab"_s, 900, MultipleTabMenuType::desktop);
  }
  session->rebuild();

  // The report waits until the layers have kept their places for a while, the picture at its
  // fitted size: on a loaded machine the first layouts after a rebuild can take longer than any
  // fixed delay.
  QElapsedTimer settling;
  settling.start();
  QJsonObject lastLayers;
  int steadyTicks = 0;
  auto* settle = new QTimer(&window);
  settle->setInterval(100);
  QObject::connect(settle, &QTimer::timeout, &window, [&] {
    const QJsonObject layers{{u"session"_s, layerOf(&window, u"sessionArea"_s)},
                             {u"surface"_s, layerOf(&window, u"surfaceView"_s)},
                             {u"sidePanel"_s, layerOf(&window, u"mobileSidePanel"_s)},
                             {u"toolbar"_s, layerOf(&window, u"sessionBubbleMenu"_s)}};
    const QJsonObject surface = layers.value(u"surface"_s).toObject();
    const QSize fitted(int(vm->surfaceViewSize.width()), int(vm->surfaceViewSize.height()));
    const bool pictureFitted = !hasPicture || (surface.value(u"shown"_s).toBool() && !fitted.isEmpty() &&
                                               std::abs(surface.value(u"w"_s).toInt() - fitted.width()) <= 1 &&
                                               std::abs(surface.value(u"h"_s).toInt() - fitted.height()) <= 1);
    steadyTicks = layers == lastLayers && pictureFitted ? steadyTicks + 1 : 0;
    lastLayers = layers;
    if ((steadyTicks < 3 || settling.elapsed() < 600) && settling.elapsed() < kStartWaitMs) return;
    settle->stop();
    const QJsonObject report{{u"connected"_s, connected},
                             {u"textureId"_s, vm->textureId},
                             {u"enableControl"_s, vm->enableControl},
                             {u"isRemoteMobile"_s, vm->isRemoteMobile()},
                             {u"noSignal"_s, vm->isNOSignal()},
                             {u"session"_s, layerOf(&window, u"sessionArea"_s)},
                             {u"surface"_s, layerOf(&window, u"surfaceView"_s)},
                             {u"movingTip"_s, layerOf(&window, u"remoteMouseMovingTip"_s)},
                             {u"remoteMouseTip"_s, layerOf(&window, u"remoteMouseTip"_s)},
                             {u"sidePanel"_s, layerOf(&window, u"mobileSidePanel"_s)},
                             {u"toolbar"_s, layerOf(&window, u"sessionBubbleMenu"_s)},
                             {u"bottomBar"_s, layerOf(&window, u"androidBottomBar"_s)},
                             {u"noSignalView"_s, layerOf(&window, u"kvmNoSignalView"_s)},
                             {u"wakeUpView"_s, layerOf(&window, u"kvmWakeUpLoadingView"_s)},
                             {u"subMenuLayer"_s, layerOf(&window, u"floatingSubMenuLayer"_s)},
                             {u"subMenuPanel"_s, layerOf(&window, u"floatingSubMenuPanel"_s)}};
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  settle->start();
  const int code = QApplication::exec();
  delete session;
  return code;
}
