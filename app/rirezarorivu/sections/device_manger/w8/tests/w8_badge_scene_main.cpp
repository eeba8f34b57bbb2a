// The box's badge on a desktop of its own, for the screen test: its picture goes through the
// window layer's layered background onto the badge's frame; "hot" puts the pointer over it.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "ubw_badge_w8_circle_float_widget.h"
#include "w8_circle_float_vm.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The badge's own window is the frame the scene gives it; nothing else is there to move.
class SceneWindows final : public W8CircleFloatServices {
 public:
  explicit SceneWindows(QWidget* frame) : _frame(frame) {}
  QString ownWindowId() override { return u"1"_s; }
  QCoro::Task<int> attachWinId() override { co_return -1; }
  QCoro::Task<QString> attachId() override { co_return u"-1"_s; }
  QCoro::Task<QCborValue> frame(qint64) override { co_return QCborValue(); }
  QCoro::Task<double> devicePixelRatio(qint64) override { co_return 1.0; }
  QCoro::Task<QCborValue> screenUnderMouse() override { co_return QCborValue(); }
  QCoro::Task<> move(qint64, double, double) override { co_return; }
  QCoro::Task<> safeMove(qint64, double, double) override { co_return; }
  QCoro::Task<> setFrame(qint64, QRectF, double) override { co_return; }
  QCoro::Task<bool> isVisible(qint64) override { co_return false; }
  QCoro::Task<> showOnRoot(qint64) override { co_return; }
  QCoro::Task<> hideAtOnce(qint64) override { co_return; }
  QCoro::Task<> setSkipTaskbar(qint64, bool) override { co_return; }
  QCoro::Task<> setLayeredBackground(qint64, QByteArray picture) override {
    QCborMap arguments;
    arguments.insert(u"picture"_s, picture);
    vn::toolkit::runWindowOperation(*_frame, u"setLayeredBackground"_s, arguments);
    co_return;
  }
  QCoro::Task<> createFloatWindow() override { co_return; }
  void track(QString, QString) override {}

 private:
  QWidget* _frame;
};

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, r.x()}, {u"y"_s, r.y()}, {u"w"_s, r.width()}, {u"h"_s, r.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  QString state = qEnvironmentVariable("VN_W8_BADGE_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  if (dark) state.chop(5);

  QWidget window;
  window.setWindowTitle(u"vn-w8-badge-scene"_s);
  window.setFixedSize(200, 200);
  QPalette desktop = window.palette();
  desktop.setColor(QPalette::Window, dark ? QColor(u"#1e1f24"_s) : QColor(u"#e9ecf2"_s));
  window.setPalette(desktop);
  window.setAutoFillBackground(true);
  auto* frame = new QWidget(&window);
  frame->setGeometry(70, 70, 60, 60);
  W8CircleFloatServices::install(std::make_shared<SceneWindows>(frame));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* badge = new UbwBadgeW8CircleFloatWidget(frame);
  layout->addWidget(badge);
  window.show();

  if (state == u"hot"_s) {
    QTimer::singleShot(200, badge, [badge] {
      QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), badge->mapToGlobal(QPointF(30, 30)));
      QApplication::sendEvent(badge, &enter);
    });
  }
  QTimer::singleShot(700, &window, [&window, frame, badge] {
    QJsonObject result;
    result.insert(u"badge"_s, rectOf(frame, &window));
    result.insert(u"hovered"_s, badge->hovered());
    result.insert(u"button"_s, badge->button()->accessibleName());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  W8CircleFloatServices::install(nullptr);
  return code;
}
