#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// One entry of the floating ball's context menu.
struct FloatingMenu {
  int id = 0;
  QString name;
  bool separator = false;

  QVariantMap toMap() const;
};

// What FloatingBall forwards to: the channel "floating_ball", whose native side calls back
// "OnBallClick" {"id"} and "OnMenuClick" {"id", "menuId"}; the clicks are routed by ball id.
class FloatingBallPlatform {
 public:
  virtual ~FloatingBallPlatform();

  // Created on first use: a MethodChannelFloatingBall.
  static FloatingBallPlatform& instance();
  // nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<FloatingBallPlatform> platform);

  // The new ball's id; none when the native side answered nothing.
  virtual QCoro::Task<std::optional<qint64>> createFloatingBall(QString collapsedIcon, QString icon,
                                                                QList<FloatingMenu> menus) = 0;
  virtual void destoryFloatingBall(qint64 id) = 0;
  virtual void setCallbacks(qint64 id, std::function<void()> onBallClick, std::function<void(int)> onMenuClick) = 0;
  virtual void removeCallbacks(qint64 id) = 0;
};

class MethodChannelFloatingBall final : public FloatingBallPlatform {
 public:
  // Installs the channel's handler for the native side's calls.
  MethodChannelFloatingBall();
  ~MethodChannelFloatingBall() override;

  QCoro::Task<std::optional<qint64>> createFloatingBall(QString collapsedIcon, QString icon,
                                                        QList<FloatingMenu> menus) override;
  void destoryFloatingBall(qint64 id) override;
  void setCallbacks(qint64 id, std::function<void()> onBallClick, std::function<void(int)> onMenuClick) override;
  void removeCallbacks(qint64 id) override;

 private:
  struct Handlers;
  std::shared_ptr<Handlers> _handlers;
};

// A desktop-wide floating ball with a context menu, in a window of its own. One object shows at
// most one ball; destroying the object destroys its ball.
class FloatingBall {
 public:
  struct Callbacks {
    std::function<void()> onClick;
    std::function<void(int menuId)> onMenu;
  };

  explicit FloatingBall(Callbacks callbacks);
  virtual ~FloatingBall();

  // False without a call when this object has a ball; false when the native side gives no id.
  QCoro::Task<bool> createFloatingBall(QString collapsedIcon, QString icon, QList<FloatingMenu> menus);
  // Removes the ball when there is one; a second call does nothing.
  void destoryFloatingBall();
  std::optional<qint64> ballId() const { return _state->ballId; }

 private:
  struct State {
    Callbacks callbacks;
    std::optional<qint64> ballId;
    bool creating = false;
    bool destroyed = false;
  };
  std::shared_ptr<State> _state;

  Q_DISABLE_COPY_MOVE(FloatingBall)
};
