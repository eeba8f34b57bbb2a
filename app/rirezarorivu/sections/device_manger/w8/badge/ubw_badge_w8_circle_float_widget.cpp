#include "ubw_badge_w8_circle_float_widget.h"

#include <QtCore/QCborMap>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <exception>
#include <utility>

#include "app_window_create_manager.h"
#include "asset_paths.h"
#include "vn_logger.h"
#include "w8_circle_float_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFloatWindowDelayMs = 500;

void detach(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[ubw_badge_w8_circle_float_view] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

// This window's layered picture, through the window layer like any other window's.
void setLayeredPicture(const QString& path) {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  const qint64 id = parseWindowId(services.ownWindowId());
  QFile file(path);
  if (id < 1 || !file.open(QIODevice::ReadOnly)) return;
  detach(services.setLayeredBackground(id, file.readAll()), u"setBackChangeStatus"_s);
}

}  // namespace

QString UbwBadgeW8CircleFloatWidget::normalPicture() { return vn::platform::assetPath(u"assets/images/w8_bk_normal.png"_s); }
QString UbwBadgeW8CircleFloatWidget::hotPicture() { return vn::platform::assetPath(u"assets/images/w8_bk_hot.png"_s); }

UbwBadgeW8CircleFloatWidget::UbwBadgeW8CircleFloatWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ubwBadgeW8CircleFloat"_s);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(int(w8_circle_float_vm::kBadgeSize), int(w8_circle_float_vm::kBadgeSize));
  setMouseTracking(true);
  // A round, flat, transparent button over the whole badge: the picture under it is the window's.
  _button = new QPushButton(this);
  _button->setObjectName(u"w8CircleFloatButton"_s);
  _button->setAccessibleName(u"W0.8"_s);
  _button->setFlat(true);
  _button->setCursor(Qt::PointingHandCursor);
  _button->setGeometry(rect());
  _button->setStyleSheet(u"QPushButton { border: none; background: transparent; border-radius: 30px; }"_s);
  _button->installEventFilter(this);
  installEventFilter(this);

  std::weak_ptr<bool> alive = _alive;
  QTimer::singleShot(kFloatWindowDelayMs, this, [this, alive] {
    if (!alive.expired()) detach(createAndHideFloatWnd(), u"createAndHideFloatWnd"_s);
  });
}

UbwBadgeW8CircleFloatWidget::~UbwBadgeW8CircleFloatWidget() { *_alive = false; }

QCoro::Task<> UbwBadgeW8CircleFloatWidget::createAndHideFloatWnd() {
  VnLogger::debug(u"[ubw_badge_w8_circle_float_view] [createAndHideFloatWnd] hide and create attach window"_s);
  auto create = W8CircleFloatServices::instance().createFloatWindow();
  co_await std::move(create);
}

QCoro::Task<double> UbwBadgeW8CircleFloatWidget::getDevicePixelRatio() {
  std::weak_ptr<bool> alive = _alive;
  const qint64 id = parseWindowId(W8CircleFloatServices::instance().ownWindowId());
  if (id > 0) {
    auto ask = W8CircleFloatServices::instance().devicePixelRatio(id);
    const double ratio = co_await std::move(ask);
    if (alive.expired()) co_return ratio;
    if (ratio != _ratio) {
      _ratio = ratio;
      setBackChangeStatus(_ratio);
    }
  }
  const double result = _ratio;
  co_return result;
}

void UbwBadgeW8CircleFloatWidget::setBackChangeStatus(double) {
  setLayeredPicture(_hovered ? hotPicture() : normalPicture());
}

void UbwBadgeW8CircleFloatWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The start shift needs the frame the window was created with, which it has once it shows.
  if (!_positioned) {
    _positioned = true;
    detach(w8_circle_float_vm::setWindowsPosition(), u"initState"_s);
  }
  if (_ratio == 0) {
    _ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    setBackChangeStatus(_ratio);
  }
}

void UbwBadgeW8CircleFloatWidget::setHovered(bool hovered) {
  if (_hovered == hovered) return;
  _hovered = hovered;
  setBackChangeStatus(_ratio);
}

// The pointer on the badge's own window, in the physical pixels the window layer places windows
// in. Taken on the window rather than the screen, the distance from the drag's start is what the
// window still has to move to be under the pointer again, so a step that lags behind or comes
// twice never adds up.
QPointF UbwBadgeW8CircleFloatWidget::pointer(const QMouseEvent& event) const {
  const double ratio = _ratio > 0 ? _ratio : 1.0;
  return window()->mapFromGlobal(event.globalPosition()) * ratio;
}

bool UbwBadgeW8CircleFloatWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this && watched != _button) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      setHovered(true);
      break;
    case QEvent::Leave:
      // Going from the badge onto its button is no leaving.
      if (!rect().contains(mapFromGlobal(QCursor::pos()))) setHovered(false);
      break;
    // A quick second click comes as a double click: a click all the same.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      _pressed = true;
      _dragging = false;
      _startPosition = _lastPosition = pointer(*mouse);
      detach([](UbwBadgeW8CircleFloatWidget* self) -> QCoro::Task<> { co_await self->getDevicePixelRatio(); }(this),
             u"onPanStart"_s);
      return true;
    }
    case QEvent::MouseMove: {
      if (!_pressed) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF now = pointer(*mouse);
      if (!_dragging && (now - _startPosition).manhattanLength() < QApplication::startDragDistance()) return true;
      _dragging = true;
      detach(w8_circle_float_vm::moveWindow(now, _startPosition, _ratio > 0 ? _ratio : 1.0), u"onPanUpdate"_s);
      _lastPosition = now;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !_pressed) break;
      _pressed = false;
      if (!_dragging) {
        detach(w8_circle_float_vm::showFloatAttachDlg(_ratio > 0 ? _ratio : 1.0), u"showFloatAttachDlg"_s);
        return true;
      }
      _dragging = false;
      // Where the pointer was let go: once the window has caught up that is the start again.
      _lastPosition = pointer(*mouse);
      std::weak_ptr<bool> alive = _alive;
      detach([](UbwBadgeW8CircleFloatWidget* self, std::weak_ptr<bool> guard, QPointF last,
                QPointF start) -> QCoro::Task<> {
        auto refresh = self->getDevicePixelRatio();
        const double ratio = co_await std::move(refresh);
        if (guard.expired()) co_return;
        co_await w8_circle_float_vm::moveWindow(last, start, ratio > 0 ? ratio : 1.0);
      }(this, alive, _lastPosition, _startPosition), u"onPanEnd"_s);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
