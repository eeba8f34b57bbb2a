#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// One entry of the ball's menu.
struct FloatingMenu {
  int id = 0;
  QString name;
  bool separator = false;
};

// The assistant's floating ball: a native ball with a menu. Destroying the object destroys the ball.
class FloatingBall {
 public:
  struct Callbacks {
    std::function<void()> onClick;
    std::function<void(int menuId)> onMenu;
  };

  virtual ~FloatingBall() = default;
};

// The ball through the "floating_ball" channel, its clicks and menu choices from the
// "floating_ball/events" stream.
class ChannelFloatingBall final : public FloatingBall {
 public:
  explicit ChannelFloatingBall(Callbacks callbacks);
  ~ChannelFloatingBall() override;

  // True when the native side made a ball; false when this object has one already or no id came.
  // A ball whose answer arrives after destoryFloatingBall is destroyed at once.
  QCoro::Task<bool> createFloatingBall(QString collapsedImage, QString expandedImage, QList<FloatingMenu> menus);
  // Destroys the ball window when there is one and forgets its id.
  void destoryFloatingBall();

 private:
  struct State;
  std::shared_ptr<State> _state;
};
