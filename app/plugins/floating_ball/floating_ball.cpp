/*
 * Shows a desktop ball through the native side and brings its clicks back. FloatingBall asks the
 * current platform for a ball, keeps the id it gets and registers callbacks under that id; the
 * channel's handler later finds them by the id in each click message. Creation is asynchronous, so
 * the ball's state is shared with the running coroutine and records whether the ball was let go in
 * the meantime. Removal drops the callbacks first and then tells the native side, without waiting
 * for its answer.
 */
#include "floating_ball.h"

#include <QtCore/QHash>
#include <QtCore/QVariantList>

#include "engine_method_channel.h"
#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kChannel = u"floating_ball"_s;

std::shared_ptr<FloatingBallPlatform>& installed() {
  static std::shared_ptr<FloatingBallPlatform> platform;
  return platform;
}

}  // namespace

QVariantMap FloatingMenu::toMap() const {
  return {{u"id"_s, id}, {u"name"_s, name}, {u"separator"_s, separator}};
}

FloatingBallPlatform::~FloatingBallPlatform() = default;

FloatingBallPlatform& FloatingBallPlatform::instance() {
  if (!installed()) installed() = std::make_shared<MethodChannelFloatingBall>();
  return *installed();
}

void FloatingBallPlatform::setInstance(std::shared_ptr<FloatingBallPlatform> platform) {
  // Null just empties the slot; the next instance() call makes a new channel platform.
  installed() = std::move(platform);
}

// Both tables are keyed by ball id and are filled and cleared together.
struct MethodChannelFloatingBall::Handlers {
  QHash<qint64, std::function<void()>> ballClicks;
  QHash<qint64, std::function<void(int)>> menuClicks;
};

MethodChannelFloatingBall::MethodChannelFloatingBall() : _handlers(std::make_shared<Handlers>()) {
  // The channel keeps the handler, so it holds the tables only weakly: a message that comes after
  // the platform is gone finds nothing and is dropped.
  const std::weak_ptr<Handlers> weak = _handlers;
  vn::toolkit::EngineMethodChannel(kChannel).setMethodCallHandler(
      [weak](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        // The native side is answered before any click code runs, so it gets its reply even when
        // no callback is found or the click takes long.
        result.success();
        const std::shared_ptr<Handlers> handlers = weak.lock();
        if (!handlers) return;
        const QVariantMap arguments = call.arguments.toMap();
        // A message without an id reads as 0. An id with no entry yields an empty function, which
        // is not called.
        const qint64 id = arguments.value(u"id"_s).toLongLong();
        // Copies: a click may destroy the ball and so its entries.
        if (call.method == u"OnBallClick"_s) {
          const std::function<void()> click = handlers->ballClicks.value(id);
          if (click) click();
        } else if (call.method == u"OnMenuClick"_s) {
          const std::function<void(int)> click = handlers->menuClicks.value(id);
          if (click) click(arguments.value(u"menuId"_s).toInt());
        }
      });
}

MethodChannelFloatingBall::~MethodChannelFloatingBall() {
  vn::toolkit::EngineMethodChannel(kChannel).setMethodCallHandler({});
}

QCoro::Task<std::optional<qint64>> MethodChannelFloatingBall::createFloatingBall(QString collapsedIcon, QString icon,
                                                                                 QList<FloatingMenu> menus) {
  QVariantList entries;
  for (const FloatingMenu& menu : menus) entries.append(menu.toMap());
  const QVariantMap arguments{{u"icon"_s, icon}, {u"collapsedIcon"_s, collapsedIcon}, {u"menu"_s, entries}};
  const QVariant answer = co_await vn::toolkit::MethodChannel(kChannel).invokeMethod(u"createFloatingBall"_s, arguments);
  bool ok = false;
  // An id of 0 is valid and differs from none: only a missing answer or one that is no number
  // gives none.
  const qint64 id = answer.toLongLong(&ok);
  if (!answer.isValid() || !ok) co_return std::nullopt;
  co_return id;
}

void MethodChannelFloatingBall::destoryFloatingBall(qint64 id) {
  // The id is a parameter and not a capture, because the lambda object is gone after this
  // statement while the coroutine may still wait; parameters are copied into its frame. The task
  // is dropped and the call goes on alone, so standard exceptions are caught and logged inside.
  [](qint64 ballId) -> QCoro::Task<> {
    const QVariantMap arguments{{u"id"_s, ballId}};
    try {
      const QVariant ignored =
          co_await vn::toolkit::MethodChannel(kChannel).invokeMethod(u"destoryFloatingBall"_s, arguments);
      Q_UNUSED(ignored);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[floating_ball] [destoryFloatingBall] "_s + QString::fromUtf8(error.what()));
    }
  }(id);
}

void MethodChannelFloatingBall::setCallbacks(qint64 id, std::function<void()> onBallClick,
                                             std::function<void(int)> onMenuClick) {
  _handlers->ballClicks.insert(id, std::move(onBallClick));
  _handlers->menuClicks.insert(id, std::move(onMenuClick));
}

void MethodChannelFloatingBall::removeCallbacks(qint64 id) {
  _handlers->ballClicks.remove(id);
  _handlers->menuClicks.remove(id);
}

FloatingBall::FloatingBall(Callbacks callbacks) : _state(std::make_shared<State>()) {
  _state->callbacks = std::move(callbacks);
}

// This also covers a creation still under way: it is marked as let go, and the coroutine removes
// the ball when its id arrives.
FloatingBall::~FloatingBall() { destoryFloatingBall(); }

QCoro::Task<bool> FloatingBall::createFloatingBall(QString collapsedIcon, QString icon, QList<FloatingMenu> menus) {
  // The coroutine works on its own share of the state from here on, since the FloatingBall may be
  // destroyed during the wait and its members must not be touched afterwards.
  const std::shared_ptr<State> state = _state;
  // A creation still waiting has no id yet, so the second flag is needed to keep two quick calls
  // from making two balls.
  if (state->ballId || state->creating) co_return false;
  state->creating = true;
  // Clears the mark a removal during an earlier creation may have left; otherwise the new ball
  // would be destroyed as soon as it came.
  state->destroyed = false;
  FloatingBallPlatform& platform = FloatingBallPlatform::instance();
  std::optional<qint64> id;
  try {
    id = co_await platform.createFloatingBall(collapsedIcon, icon, menus);
  } catch (...) {
    // Without this reset a failed call would block each later attempt on this object.
    state->creating = false;
    throw;
  }
  state->creating = false;
  if (!id) co_return false;
  // The object let go of its ball while the native side was making it.
  if (state->destroyed) {
    // For example, id 7 arrives after the object was destroyed: ball 7 is removed at once and
    // never recorded, and no callbacks are registered for it.
    FloatingBallPlatform::instance().destoryFloatingBall(*id);
    co_return false;
  }
  state->ballId = id;
  // The platform stores these callbacks, so they hold the state weakly and do not keep it alive;
  // the lock keeps it alive just while a click runs.
  const std::weak_ptr<State> weak = state;
  platform.setCallbacks(
      *id,
      [weak] {
        if (const auto held = weak.lock(); held && held->callbacks.onClick) held->callbacks.onClick();
      },
      [weak](int menuId) {
        if (const auto held = weak.lock(); held && held->callbacks.onMenu) held->callbacks.onMenu(menuId);
      });
  co_return true;
}

void FloatingBall::destoryFloatingBall() {
  // While a creation waits there is no id to remove, so the wish is only noted here and the
  // function ends at the next check.
  if (_state->creating) _state->destroyed = true;
  if (!_state->ballId) return;
  const qint64 id = *_state->ballId;
  // The id is cleared before the platform is called, so a repeated or nested call finds no ball
  // and returns.
  _state->ballId.reset();
  FloatingBallPlatform& platform = FloatingBallPlatform::instance();
  // With the callbacks gone first, a click already on its way for this id finds no entry.
  platform.removeCallbacks(id);
  platform.destoryFloatingBall(id);
}
