#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLabel;
class QTimer;
class QVariantAnimation;

// Decides when a page's notification bar shows. The page that makes it owns it; destroying it
// stops the pending hide.
class NotificationBarController final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHideAfterMs = 5000;

  explicit NotificationBarController(QObject* parent = nullptr);
  ~NotificationBarController() override;

  bool visible() const { return _visible; }
  const QString& title() const { return _title; }
  const QString& message() const { return _message; }
  // Whether a hide is pending (tests).
  bool hidePending() const;
  // Milliseconds until the pending hide; -1 without one.
  int hideRemainingMs() const;

  // Shows the texts and hides them again 5 s after the latest call.
  void show(const QString& title, const QString& message);
  // Hides at once; the texts stay.
  void hide();

 Q_SIGNALS:
  void changed();

 private:
  bool _visible = false;
  QString _title;
  QString _message;
  QTimer* _hideTimer = nullptr;

  Q_DISABLE_COPY_MOVE(NotificationBarController)
};

// A banner that slides down from the top edge of its parent, following a controller, and can be
// swiped away upwards. It lays itself over the parent's top edge (the parent's width, at most
// 600 wide for the card) and takes no room while hidden.
class NotificationBar final : public QWidget {
  Q_OBJECT

 public:
  // A drag released above this distance, or faster upwards than this speed, dismisses the bar.
  static constexpr double kDismissDistance = -56;
  static constexpr double kDismissVelocity = -400;

  NotificationBar(NotificationBarController* controller, int durationMs, QEasingCurve curve, QWidget* parent);
  ~NotificationBar() override;

  NotificationBarController* controller() const { return _controller; }
  void setController(NotificationBarController* controller);
  // Whether the bar draws anything: shown, sliding either way, or resting shown.
  bool isPresent() const;
  // 0 (above its place) to 1 (in place).
  double slideProgress() const { return _progress; }
  QWidget* card() const { return _card; }
  QLabel* titleLabel() const { return _title; }
  QLabel* messageLabel() const { return _message; }

  // The swipe's end with its accumulated distance and end velocity (pixels, pixels per second;
  // upwards negative).
  void finishDrag(double distance, double velocity);

  // QWidget
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  void relayout();

  QPointer<NotificationBarController> _controller;
  QMetaObject::Connection _listening;
  QVariantAnimation* _animation = nullptr;
  QWidget* _card = nullptr;
  QLabel* _title = nullptr;
  QLabel* _message = nullptr;
  double _progress = 0;
  double _dragDistance = 0;
  double _dragStartY = 0;
  qint64 _lastMoveMs = 0;
  double _lastMoveY = 0;
  double _velocity = 0;
  bool _dragging = false;

  Q_DISABLE_COPY_MOVE(NotificationBar)
};
