/*
 * A controller holds the texts, the visible flag and the hide timer, and announces each change
 * through changed(). The bar answers in follow(), which copies the texts and starts or reverses an
 * animation of _progress between 0 and 1. Each animation step calls relayout(), which places the
 * card from _progress or hides the bar once it is gone. A swipe does not move the animation
 * itself: it calls the controller's hide(), so the dismissal comes back through the same signal.
 */
#include "notification_bar.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBarMaxWidth = 600;
constexpr int kBarPadX = 27;
constexpr int kBarPadY = 16;

class BarCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).bg4);
    painter.drawRoundedRect(rect(), 16, 16);
  }
};

}  // namespace

NotificationBarController::NotificationBarController(QObject* parent) : QObject(parent), _hideTimer(new QTimer(this)) {
  _hideTimer->setSingleShot(true);
  _hideTimer->setTimerType(Qt::PreciseTimer);
  _hideTimer->setInterval(kHideAfterMs);
  connect(_hideTimer, &QTimer::timeout, this, &NotificationBarController::hide);
}

NotificationBarController::~NotificationBarController() { _hideTimer->stop(); }

bool NotificationBarController::hidePending() const { return _hideTimer->isActive(); }

int NotificationBarController::hideRemainingMs() const { return _hideTimer->remainingTime(); }

void NotificationBarController::show(const QString& title, const QString& message) {
  // A repeated call starts the wait afresh: shows at 0 and 3000 ms lead to one hide at 8000 ms.
  _hideTimer->stop();
  _title = title;
  _message = message;
  _visible = true;
  Q_EMIT changed();
  _hideTimer->start();
}

void NotificationBarController::hide() {
  // A swipe can get here before the timeout; stopping the timer prevents a second hide later.
  // changed() goes out even if the bar was already hidden, and follow() then has nothing to
  // animate.
  _hideTimer->stop();
  _visible = false;
  Q_EMIT changed();
}

NotificationBar::NotificationBar(NotificationBarController* controller, int durationMs, QEasingCurve curve,
                                 QWidget* parent)
    : QWidget(parent), _animation(new QVariantAnimation(this)) {
  setObjectName(u"notificationBar"_s);
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  _animation->setDuration(durationMs);
  _animation->setEasingCurve(curve);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _progress = value.toDouble();
    relayout();
  });
  // At either end the bar rebuilds, so a finished hide takes it out of the page.
  connect(_animation, &QVariantAnimation::finished, this, [this] { relayout(); });

  // The card is a child that moves inside the bar, so whatever lies above the bar's top edge is
  // clipped during the slide.
  _card = new BarCard(this);
  _card->setObjectName(u"notificationBarCard"_s);
  auto* shadow = new QGraphicsDropShadowEffect(_card);
  shadow->setBlurRadius(8);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 40));
  _card->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(_card);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(4);
  _title = new QLabel(_card);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(14);
  titleFont.setWeight(QFont::DemiBold);
  _title->setFont(titleFont);
  _title->setWordWrap(true);
  _message = new QLabel(_card);
  QFont messageFont = _message->font();
  messageFont.setPixelSize(12);
  _message->setFont(messageFont);
  _message->setWordWrap(true);
  column->addWidget(_title);
  column->addWidget(_message);
  _card->installEventFilter(this);
  for (QWidget* label : {static_cast<QWidget*>(_title), static_cast<QWidget*>(_message)}) {
    // Presses on the texts pass through to the card, whose event filter tracks the swipe.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  if (parent != nullptr) parent->installEventFilter(this);
  setController(controller);
  // Needed when `controller` is null: setController() then sees no change and returns without a
  // layout, and this call hides the bar.
  relayout();
}

NotificationBar::~NotificationBar() {
  // Ends both sources of callbacks, the controller and the animation, before the members they use
  // are torn down.
  disconnect(_listening);
  _animation->stop();
}

void NotificationBar::setController(NotificationBarController* controller) {
  if (controller == _controller) return;
  // Drops the old controller's signal first, so that only the current one drives the bar.
  disconnect(_listening);
  _controller = controller;
  if (controller != nullptr) _listening = connect(controller, &NotificationBarController::changed, this, &NotificationBar::follow);
  // Takes on the new controller's state at once; with a null controller the bar slides out.
  follow();
}

bool NotificationBar::isPresent() const {
  if (_controller && _controller->visible()) return true;
  // Keeps the bar in the page while it slides out, when the controller already reports it as
  // hidden.
  if (_animation->state() == QAbstractAnimation::Running) return true;
  return _progress >= 1.0;
}

void NotificationBar::follow() {
  const bool shown = _controller && _controller->visible();
  // Without a controller the labels keep their last texts, so the bar does not go blank while
  // sliding out.
  if (_controller) {
    _title->setText(_controller->title());
    _message->setText(_controller->message());
  }
  const PexaThemeExtension& colours = PexaThemeFunction::theme(this);
  QPalette titlePalette = _title->palette();
  titlePalette.setColor(QPalette::WindowText, colours.text1);
  _title->setPalette(titlePalette);
  QPalette messagePalette = _message->palette();
  messagePalette.setColor(QPalette::WindowText, colours.text2);
  _message->setPalette(messagePalette);
  // A hidden label takes no room in the column, so a bar with only a message has no gap above it.
  _title->setVisible(!_title->text().isEmpty());
  _message->setVisible(!_message->text().isEmpty());
  // A reversal starts from where the slide stands.
  const auto direction = shown ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
  // A running animation only changes direction and keeps its current time, so the card turns round
  // without a jump.
  if (_animation->state() == QAbstractAnimation::Running) {
    _animation->setDirection(direction);
  } else if ((shown && _progress < 1.0) || (!shown && _progress > 0.0)) {
    _animation->setDirection(direction);
    _animation->setCurrentTime(static_cast<int>(_progress * _animation->duration()));
    _animation->start();
  }
  relayout();
}

QSize NotificationBar::sizeHint() const {
  const int width = parentWidget() != nullptr ? parentWidget()->width() : kBarMaxWidth;
  // The padding comes off after the cap: a parent 800 wide gives a card of 600 - 54 = 546, one 400
  // wide gives 346. Below 54 the width stays at 0.
  const int cardWidth = std::max(0, std::min(width, kBarMaxWidth) - 2 * kBarPadX);
  // The labels wrap, so the height depends on the card's width and must be asked for with it.
  const int cardHeight = _card->layout()->hasHeightForWidth() ? _card->layout()->totalHeightForWidth(cardWidth)
                                                               : _card->layout()->totalSizeHint().height();
  return {width, cardHeight + 2 * kBarPadY};
}

void NotificationBar::relayout() {
  if (!isPresent()) {
    hide();
    return;
  }
  const QSize size = sizeHint();
  setGeometry(0, 0, size.width(), size.height());
  const int boxWidth = std::min(size.width(), kBarMaxWidth);
  const int cardWidth = std::max(0, boxWidth - 2 * kBarPadX);
  const int cardHeight = size.height() - 2 * kBarPadY;
  // The bar keeps its full geometry and only the card is shifted. With a height of 100 and
  // _progress 0.25 the slide is 75, which puts the card's top at 16 - 75 = -59.
  const int slide = static_cast<int>(std::lround((1.0 - _progress) * size.height()));
  _card->setGeometry((size.width() - boxWidth) / 2 + kBarPadX, kBarPadY - slide, cardWidth, cardHeight);
  show();
  // Keeps the bar above siblings that were added to the parent after it.
  raise();
}

void NotificationBar::finishDrag(double distance, double velocity) {
  _dragDistance = 0;
  // Either limit is enough, and both are strict: -60 slowly or -30 at -500 per second dismisses,
  // while -56 at rest does not.
  if ((distance < kDismissDistance || velocity < kDismissVelocity) && _controller) _controller->hide();
}

bool NotificationBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    if (isPresent()) relayout();
    // The parent must still handle its own resize, so the event is passed on.
    return false;
  }
  if (watched != _card) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      _dragging = true;
      _dragDistance = 0;
      _velocity = 0;
      _dragStartY = press->globalPosition().y();
      _lastMoveY = _dragStartY;
      _lastMoveMs = QDateTime::currentMSecsSinceEpoch();
      return true;
    }
    case QEvent::MouseMove: {
      if (!_dragging) return true;
      auto* move = static_cast<QMouseEvent*>(event);
      const double y = move->globalPosition().y();
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      // Two moves within the same millisecond would divide by zero, so the earlier speed is kept.
      // A step of -8 pixels in 16 ms gives -500 per second.
      if (now > _lastMoveMs) _velocity = (y - _lastMoveY) * 1000.0 / static_cast<double>(now - _lastMoveMs);
      _dragDistance += y - _lastMoveY;
      _lastMoveY = y;
      _lastMoveMs = now;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!_dragging) return true;
      _dragging = false;
      // A pointer that rested before letting go has no speed left.
      const double velocity = QDateTime::currentMSecsSinceEpoch() - _lastMoveMs > 100 ? 0.0 : _velocity;
      finishDrag(_dragDistance, velocity);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
