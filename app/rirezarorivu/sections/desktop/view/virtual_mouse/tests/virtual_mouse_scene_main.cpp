// virtual-mouse-scene: the virtual mouse of a session on the stand-in core, over a two-colour
// picture, as the screen test photographs it. VN_VIRTUAL_MOUSE_SCENE_STATE: the pointer-mode wheel
// "wheelRegular" (a 1280 x 800 session) or "wheelCompact" (a phone-sized 800 x 360 one); the cursor
// on its overlay, driven by pointer events as a finger would, "cursorAsleep", "cursorAwake" (tapped
// open and dragged to the middle), "cursorLatched" (then its middle button pressed once),
// "cursorWheel" (its top button held and turned); the folded icon let go near the left edge
// ("snapLeft") or the right one ("snapRight"). Prints where the parts lie as one JSON line.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <numbers>

#include "virtual_mouse_control_delegate.h"
#include "virtual_mouse_cursor_view.h"
#include "virtual_mouse_cursor_wheel_view.h"
#include "virtual_mouse_overlay.h"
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

// Pointer events on the cursor at a point of its own coordinates or by a screen offset.
class Finger final {
 public:
  explicit Finger(VirtualMouseCursorView* view) : _view(view) {}
  void down(QPointF viewPoint) {
    _at = _view->mapToGlobal(_view->toWidget(viewPoint));
    send(QEvent::MouseButtonPress, Qt::LeftButton);
  }
  void moveBy(QPointF offset, int steps) {
    const QPointF from = _at;
    for (int i = 1; i <= steps; ++i) {
      _at = from + offset * i / steps;
      send(QEvent::MouseMove, Qt::LeftButton);
    }
  }
  void moveTo(QPointF viewPoint) {
    _at = _view->mapToGlobal(_view->toWidget(viewPoint));
    send(QEvent::MouseMove, Qt::LeftButton);
  }
  void up() { send(QEvent::MouseButtonRelease, Qt::NoButton); }
  void tap(QPointF viewPoint) {
    down(viewPoint);
    up();
  }

 private:
  void send(QEvent::Type type, Qt::MouseButtons held) {
    const QPointF local = _view->mapFromGlobal(_at);
    QMouseEvent event(type, local, _at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(_view, &event);
  }
  VirtualMouseCursorView* _view;
  QPointF _at;
};

const char* stateName(VirtualMouseCursorAnimationState state) {
  switch (state) {
    case VirtualMouseCursorAnimationState::sleep:
      return "sleep";
    case VirtualMouseCursorAnimationState::willAwake:
      return "willAwake";
    case VirtualMouseCursorAnimationState::awake:
      return "awake";
    case VirtualMouseCursorAnimationState::willSleep:
      return "willSleep";
  }
  return "";
}

// Runs `steps` one after another, `gapMs` apart, then `done`.
void runSteps(QObject* owner, QList<std::function<void()>> steps, int gapMs, std::function<void()> done) {
  if (steps.isEmpty()) {
    done();
    return;
  }
  const std::function<void()> step = steps.takeFirst();
  QTimer::singleShot(gapMs, owner, [owner, step, steps, gapMs, done] {
    step();
    runSteps(owner, steps, gapMs, done);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_VIRTUAL_MOUSE_SCENE_STATE", u"wheelRegular"_s);
  QApplication application(argc, argv);
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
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

  if (!state.startsWith(u"wheel"_s)) {
    auto* overlay = new VirtualMouseOverlay(vm, std::make_unique<VirtualMouseControlDelegate>(vm.get()), &window);
    overlay->setGeometry(window.rect());
    overlay->show();
    VirtualMouseCursorView* view = overlay->cursorView();
    auto finger = std::make_shared<Finger>(view);
    QList<std::function<void()>> steps;
    const bool awake = state == u"cursorAwake"_s || state == u"cursorLatched"_s || state == u"cursorWheel"_s;
    if (awake) {
      // Open, then carried from the top right corner to the middle by its centre pad.
      steps << [finger] { finger->tap({25, 25}); };
      steps << [finger] {
        finger->down({80, 80});
        finger->moveBy({-650, 300}, 10);
        finger->up();
      };
    }
    if (state == u"cursorLatched"_s) steps << [finger] { finger->tap({80, 141}); };
    if (state == u"cursorWheel"_s) {
      steps << [finger] {
        finger->down({80, 19});
        // Held on the ring and turned 60 degrees clockwise.
        for (int degrees = 5; degrees <= 60; degrees += 5) {
          const double a = degrees * std::numbers::pi / 180;
          finger->moveTo(QPointF(80 + 61 * std::sin(a), 80 - 61 * std::cos(a)));
        }
      };
    }
    if (state == u"snapLeft"_s || state == u"snapRight"_s) {
      const QPointF by = state == u"snapLeft"_s ? QPointF(-900, 380) : QPointF(-200, 500);
      steps << [finger, by] {
        finger->down({25, 25});
        finger->moveBy(by, 12);
        finger->up();
      };
    }
    runSteps(&window, steps, 400, [&window, overlay, view] {
      QTimer::singleShot(400, &window, [&window, overlay, view] {
        const QRectF box = overlay->cursorBox();
        const QJsonObject report{
            {u"state"_s, QString::fromLatin1(stateName(view->animationState()))},
            {u"box"_s, QJsonObject{{u"x"_s, box.x()}, {u"y"_s, box.y()}, {u"w"_s, box.width()}, {u"h"_s, box.height()}}},
            {u"view"_s, rectOf(view, &window)},
            {u"latched"_s, view->isBottomCirclePressedOnce()},
            {u"wheelMode"_s, view->isWheelMode()},
            {u"wheel"_s, rectOf(view->wheel(), &window)}};
        std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
      });
    });
    const int code = QApplication::exec();
    vm->dispose();
    return code;
  }

  // The remote surface is the picture, so that the wheel's rolls reach the core.
  vm->enableControl = true;
  vm->fitViewBox = picture;
  vm->originViewBox = picture;
  vm->surfaceViewSize = QSizeF(size);
  auto* layer = new VirtualMousePointerModeWidget(vm, &window);
  layer->setGeometry(window.rect());
  vm->showPointerModeWheel = true;
  vm->_notifyListeners();

  const qint64 mark = StandinHarness::instance().mark();
  QTimer::singleShot(500, &window, [&] {
    const std::optional<DPoint> centre =
        vm->_transformPointerPosition(QPointF(size.width() / 2.0, size.height() / 2.0), QSizeF(size));
    const QJsonObject report{{u"layer"_s, rectOf(layer, &window)},
                             {u"wheel"_s, rectOf(layer->wheel(), &window)},
                             {u"compact"_s, layer->placement().compact},
                             {u"centre"_s, QJsonObject{{u"x"_s, centre ? double(centre->x) : -1.0},
                                                      {u"y"_s, centre ? double(centre->y) : -1.0}}}};
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  // Every wheel roll that reaches the core, as a line {"roll", "x", "y"}, for a test that turns
  // the wheel with a real pointer.
  auto* watch = new QTimer(&window);
  auto reported = std::make_shared<qsizetype>(0);
  QObject::connect(watch, &QTimer::timeout, &window, [mark, reported] {
    const QList<QJsonArray> calls = StandinHarness::instance().argsOf(mark, u"control_desktop_send_mouse_button"_s);
    for (; *reported < calls.size(); ++*reported) {
      const QJsonArray& args = calls[*reported];
      const QJsonObject line{{u"roll"_s, args[6]}, {u"x"_s, args[2]}, {u"y"_s, args[3]}};
      std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    }
    std::fflush(stdout);
  });
  watch->start(50);
  const int code = QApplication::exec();
  vm->dispose();
  return code;
}
