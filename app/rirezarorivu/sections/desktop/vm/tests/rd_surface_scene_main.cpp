// rd-surface-scene: a session-window harness around the remote-desktop view model, on the stand-in
// core and the view plug-in's native side, as the screen test photographs it. A 1000 x 640 window
// with a 32-pixel title bar shows the bound texture at the size the view model computed (in a
// scroll area when it overflows). VN_RD_SURFACE_SCENE_STATE: "fit", "origin", "ratio" (original
// size at a device pixel ratio of 1.5) or "released". Prints the surface's window rectangle and
// the view model's values as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <cstdio>

#include "texture_view.h"
#include "vm_fixture.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Builds a real Qt window around a connected view model, lets the view model compute the surface
// size, shows the texture at that size and reports the resulting geometry. The order in main
// matters: fakes are installed before the connection, and the pixel ratio and toolbar size are set
// before the surface is measured. All rectangles are given relative to the window's top left
// corner, in Qt's device-independent pixels. The report comes from a timer while the event loop
// runs, and the window then stays up until the application ends.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_SURFACE_SCENE_STATE");
  // Qt reads the scale factor when the application object is created, so setting it any later
  // would have no effect.
  if (state == u"ratio"_s) qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication application(argc, argv);

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  VnPluginMgrServices::install(services);
  auto vmServices = std::make_shared<FakeVmServices>();
  RemoteDesktopVMServices::install(vmServices);
  vn::plugins::uikit_texture::install(nullptr);
  vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);

  QWidget window;
  window.setWindowTitle(u"vn-rd-surface-scene"_s);
  window.setFixedSize(1000, 640);
  window.setStyleSheet(u"QWidget#titleBar { background: #2b2f38; } QScrollArea { background: #101215; border: 0; }"_s);
  auto* titleBar = new QWidget(&window);
  titleBar->setObjectName(u"titleBar"_s);
  titleBar->setAttribute(Qt::WA_StyledBackground);
  titleBar->setGeometry(0, 0, 1000, 32);
  auto* area = new QScrollArea(&window);
  // The title bar takes 32 of the 640 pixels, which leaves 608 for the surface.
  area->setGeometry(0, 32, 1000, 608);
  area->setAlignment(Qt::AlignCenter);
  window.show();

  const QString remoteId = u"SCENE"_s;
  const int started = awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::desktop, {}));
  // A failed connection does not stop the program; it shows up as false in the report.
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
  // Only "fit" scales to the window; "origin", "ratio" and "released" all use the original size.
  vm->propertyData.currentFitMode = state == u"fit"_s ? DesktopResolutionType::auto_ : DesktopResolutionType::origin;
  // Read from the shown window, so the "ratio" state passes on the real factor. It must be set
  // before the size is refreshed.
  vmServices->ratio = window.devicePixelRatioF();
  BubbleMenuData toolbar;
  toolbar.screenWidth = 1000;
  toolbar.screenHeight = 640;
  vm->bubbleMenuData = toolbar;
  awaitTask(vm->refreshSurfaceViewSize());

  // Kept in a local because the view and the frame check need this id, while the report reads the
  // view model's own value after a possible release.
  const qint64 texture = vm->textureId;
  auto* view = new TextureView(texture);
  // A fixed size stops the scroll area from shrinking the view, so a surface larger than the
  // viewport really overflows.
  view->setFixedSize(vm->surfaceViewSize.toSize());
  area->setWidget(view);
  StandinHarness::waitFor([&] { return !vn::toolkit::TextureRegistry::frame(texture).isNull(); }, 3000);
  // Released only after the wait for a frame, so the state covers a texture that was in use, not
  // one that was never filled.
  if (state == u"released"_s) awaitTask(vm->releaseTexture());

  // The half second lets the event loop lay out and paint before the rectangles are read.
  QTimer::singleShot(500, &window, [&] {
    const QJsonObject report{{u"connected"_s, connected},
                             {u"surface"_s, rectOf(view, &window)},
                             {u"viewport"_s, rectOf(area->viewport(), &window)},
                             {u"scale"_s, vm->surfaceScale},
                             {u"overflow"_s, vm->surfaceOverflow},
                             {u"ratio"_s, window.devicePixelRatioF()},
                             {u"textureId"_s, vm->textureId},
                             {u"viewId"_s, vm->nativeViewId}};
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is buffered and the program keeps running, so without the flush a reader
    // could wait for the line until exit.
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  // Disposed while the window, its context, still exists.
  vm->dispose();
  return code;
}
