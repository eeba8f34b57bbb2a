// virtual-mouse-scene: the pointer-mode wheel of a session on the stand-in core, over a two-colour
// picture, as the screen test photographs it. VN_VIRTUAL_MOUSE_SCENE_STATE: "wheelRegular" (a
// 1280 x 800 session) or "wheelCompact" (a phone-sized 800 x 360 one). Prints the wheel's window
// rectangle as one JSON line.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "virtual_mouse_cursor_wheel_view.h"
#include "virtual_mouse_pointer_mode_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// The remote picture under the wheel: a cut or missing layer shows against its two colours.
class Picture final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x30, 0x60, 0x30));
    p.fillRect(QRect(0, 0, width() / 2, height()), QColor(0x60, 0x30, 0x30));
  }
};

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {{u"shown"_s, false}};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"shown"_s, true}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_VIRTUAL_MOUSE_SCENE_STATE", u"wheelRegular"_s);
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

  const QSize size = state == u"wheelCompact"_s ? QSize(800, 360) : QSize(1280, 800);
  QWidget window;
  window.setWindowTitle(u"vn-virtual-mouse-scene"_s);
  window.setFixedSize(size);
  auto* picture = new Picture(&window);
  picture->setGeometry(window.rect());
  window.show();

  const QString remoteId = u"SCENE"_s;
  awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::desktop, {}));
  StandinHarness::waitFor(
      [&] { return VNPluginMgr::share().state(PluginType::desktop, remoteId) == PluginState::success; });
  RemoteDesktopVM::Arguments arguments;
  arguments.context = &window;
  arguments.remoteId = remoteId;
  arguments.multipleTabController = new MultipleTabMenuController(nullptr, u"tab"_s, {}, &window);
  auto vm = RemoteDesktopVM::create(arguments);
  StandinHarness::waitFor([&] { return vm->isStartupDone; });

  auto* layer = new VirtualMousePointerModeWidget(vm, &window);
  layer->setGeometry(window.rect());
  vm->showPointerModeWheel = true;
  vm->_notifyListeners();

  QTimer::singleShot(500, &window, [&] {
    const QJsonObject report{{u"layer"_s, rectOf(layer, &window)},
                             {u"wheel"_s, rectOf(layer->wheel(), &window)},
                             {u"compact"_s, layer->placement().compact}};
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  vm->dispose();
  return code;
}
