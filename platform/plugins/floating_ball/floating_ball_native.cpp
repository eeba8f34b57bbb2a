/*
 * Shows and removes a single ball window on request and sends its clicks back to the app. The
 * handler set by install() passes calls to create() and destroy(), which share one State with the
 * current ball and the next id. The widget knows nothing of the channel: it calls the function it
 * was given, post(), which makes the channel call. State has no lock, so all of this belongs on
 * the GUI thread.
 */
#include "floating_ball_native.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <optional>

#include "asset_paths.h"
#include "engine_method_channel.h"
#include "method_channel.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::floating_ball {

namespace {

constexpr int kBallSize = 56;
constexpr int kScreenMargin = 24;

// An empty path stays empty, so the pixmap is null and the disc is drawn. "/tmp/a.png" is kept as
// it is, while "icons/a.png" goes through assetPath().
QString resolved(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).isAbsolute()) return path;
  return vn::platform::assetPath(path);
}

// The widget has no parent, so nothing deletes it but destroy() and uninstall().
class BallWidget final : public QWidget {
 public:
  BallWidget(qint64 id, const QString& collapsed, const QString& expanded, std::function<void(QString, QVariantMap)> post)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
        _id(id),
        _collapsed(resolved(collapsed)),
        _expanded(resolved(expanded)),
        _post(std::move(post)) {
    setObjectName(u"floatingBall"_s);
    // Lets whatever is behind the window show through around the round shape.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kBallSize, kBallSize);
    // The menu is the ball's child and dies with it, so a pointer obtained from menu() must not
    // outlive the ball.
    menu = new QMenu(this);
    menu->setObjectName(u"floatingBallMenu"_s);
  }

  // The separator follows its entry. With the ball as context object, the action's connection ends
  // when the ball is destroyed.
  void addEntry(int menuId, const QString& name, bool separator) {
    QAction* action = menu->addAction(name);
    action->setData(menuId);
    QObject::connect(action, &QAction::triggered, this,
                     [this, menuId] { _post(u"OnMenuClick"_s, {{u"id"_s, _id}, {u"menuId"_s, menuId}}); });
    if (separator) menu->addSeparator();
  }

  void placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // On a 1920 by 1080 area at the origin, right() is 1919 and bottom() 1079, so the ball goes to
    // x = 1919 - 56 - 24 = 1839 and y = 1079 - 56 - 96 = 927. The gap below is four times the one
    // at the side.
    move(area.right() - kBallSize - kScreenMargin, area.bottom() - kBallSize - kScreenMargin * 4);
  }

  qint64 id() const { return _id; }

  QMenu* menu = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap image(_hovered ? _expanded : _collapsed);
    if (!image.isNull()) {
      painter.drawPixmap(rect(), image);
      return;
    }
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, QColor(0x74, 0xC0, 0xFF));
    fill.setColorAt(1, QColor(0xFF, 0x81, 0xFF));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    // The disc is 48 pixels wide at rest (56 less 4 on both sides) and fills all 56 under the
    // pointer.
    const int inset = _hovered ? 0 : 4;
    painter.drawEllipse(rect().adjusted(inset, inset, -inset, -inset));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, u"Z"_s);
  }
  void enterEvent(QEnterEvent*) override {
    _hovered = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    _hovered = false;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The widget that took the press also gets the release, even outside its bounds. Testing the
    // position lets the user cancel a click by moving off the ball.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      _post(u"OnBallClick"_s, {{u"id"_s, _id}});
    }
  }
  // popup() returns at once, so the event handler is not held while the menu is open.
  void contextMenuEvent(QContextMenuEvent* event) override { menu->popup(event->globalPos()); }

 private:
  qint64 _id;
  QString _collapsed;
  QString _expanded;
  std::function<void(QString, QVariantMap)> _post;
  bool _hovered = false;
};

struct State {
  // Turns null by itself if the widget is deleted elsewhere, after which create() can make a new
  // ball.
  QPointer<BallWidget> ball;
  qint64 nextId = 1;
};

State& state() {
  static State s;
  return s;
}

// The ball's clicks go back to the app as calls on the same channel.
void post(QString method, QVariantMap arguments) {
  // The coroutine outlives this call and the lambda object. Its values are therefore parameters,
  // which are kept in the coroutine's frame, and not captures, which would be gone after the first
  // suspension. No one awaits the task, so exceptions have to be caught inside it.
  [](QString name, QVariantMap values) -> QCoro::Task<> {
    try {
      const QVariant ignored =
          co_await vn::toolkit::EngineMethodChannel(QString::fromUtf16(kFloatingBallChannel)).invokeMethod(name, values);
      Q_UNUSED(ignored);
    } catch (const std::exception&) {
      // No app side listens: the click has no one to go to.
    }
  }(std::move(method), std::move(arguments));
}

QVariant create(const QVariantMap& arguments) {
  State& s = state();
  // A second request gets an empty answer, and the shown ball keeps its icons and menu.
  if (s.ball) return {};
  const qint64 id = s.nextId++;
  auto* widget = new BallWidget(id, arguments.value(u"collapsedIcon"_s).toString(),
                                arguments.value(u"icon"_s).toString(), post);
  for (const QVariant& entry : arguments.value(u"menu"_s).toList()) {
    const QVariantMap menu = entry.toMap();
    widget->addEntry(menu.value(u"id"_s).toInt(), menu.value(u"name"_s).toString(),
                     menu.value(u"separator"_s).toBool());
  }
  // Filled and placed before it is shown, so the ball does not appear elsewhere first and jump.
  widget->placeOnScreen();
  widget->show();
  s.ball = widget;
  return id;
}

void destroy(const QVariantMap& arguments) {
  State& s = state();
  bool known = false;
  // A missing or unreadable id would convert to 0; the flag tells that apart from a real number.
  const qint64 id = arguments.value(u"id"_s).toLongLong(&known);
  // An id that is not the shown ball's leaves it alone.
  if (s.ball && known && id == s.ball->id()) {
    // The app may ask for this while the ball is still handling its own click, so deletion waits
    // for the event loop. Hiding takes the ball off the screen at once, and clearing the pointer
    // lets a new ball be created right away. That one gets the next id: after ball 1 comes 2, and
    // a late request to remove 1 leaves it alone.
    s.ball->deleteLater();
    s.ball->hide();
    s.ball = nullptr;
  }
}

}  // namespace

void install() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kFloatingBallChannel))
      .setMethodCallHandler(
          [](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
            // Recorded before the method is looked at, so unknown methods reach the tap as well.
            vn::plugins::tapRecord(u"floating_ball"_s, QJsonObject{{u"method"_s, call.method}});
            if (call.method == u"createFloatingBall"_s) {
              result.success(create(call.arguments.toMap()));
            } else if (call.method == u"destoryFloatingBall"_s) {
              destroy(call.arguments.toMap());
              result.success();
            } else {
              result.notImplemented();
            }
          },
          qApp);
  vn::plugins::tapInstalled(u"floating_ball"_s);
}

void uninstall() {
  // The handler goes first, so no call can create a ball after the deletion below. The id counter
  // is kept, so ids do not repeat after another install().
  vn::toolkit::MethodChannel(QString::fromUtf16(kFloatingBallChannel)).setMethodCallHandler({});
  State& s = state();
  delete s.ball.data();
  s.ball = nullptr;
  vn::plugins::tapUninstalled(u"floating_ball"_s);
}

QWidget* ball() { return state().ball.data(); }

QMenu* menu() { return state().ball ? state().ball->menu : nullptr; }

}  // namespace vn::plugins::floating_ball
