#include "floating_ball.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <optional>

#include "event_channel.h"
#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBallChannel = u"floating_ball"_s;
const QString kBallEvents = u"floating_ball/events"_s;

QCoro::Task<> destroyNativeBall(qint64 id) {
  const QString method = u"destroyFloatingBall"_s;
  QVariantMap arguments;
  arguments.insert(u"id"_s, id);
  try {
    co_await vn::toolkit::MethodChannel(kBallChannel).invokeMethod(method, arguments);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[floating_ball] [destoryFloatingBall] failed "_s + QString::fromUtf8(error.what()));
  }
}

void destroyNative(qint64 id) { destroyNativeBall(id); }

QVariantMap createArguments(const QString& collapsedImage, const QString& expandedImage,
                            const QList<FloatingMenu>& menus) {
  QVariantList entries;
  for (const FloatingMenu& menu : menus) {
    entries.append(QVariantMap{{u"id"_s, menu.id}, {u"name"_s, menu.name}, {u"separator"_s, menu.separator}});
  }
  return {{u"collapsedImage"_s, collapsedImage}, {u"expandedImage"_s, expandedImage}, {u"menus"_s, entries}};
}

}  // namespace

struct ChannelFloatingBall::State {
  Callbacks callbacks;
  std::unique_ptr<vn::toolkit::EventSubscription> events;
  std::optional<qint64> id;
  bool creating = false;
  bool destroyed = false;
};

ChannelFloatingBall::ChannelFloatingBall(Callbacks callbacks) : _state(std::make_shared<State>()) {
  _state->callbacks = std::move(callbacks);
}

ChannelFloatingBall::~ChannelFloatingBall() { destoryFloatingBall(); }

QCoro::Task<bool> ChannelFloatingBall::createFloatingBall(QString collapsedImage, QString expandedImage,
                                                          QList<FloatingMenu> menus) {
  const std::shared_ptr<State> state = _state;
  if (state->id || state->creating || state->destroyed) co_return false;
  state->creating = true;
  // Events of another ball (one made before this object) are not this ball's.
  state->events = vn::toolkit::EventChannel(kBallEvents).listen();
  const std::weak_ptr<State> weak = state;
  QObject::connect(state->events.get(), &vn::toolkit::EventSubscription::eventReceived,
                   [weak](const QVariant& event) {
                     const std::shared_ptr<State> current = weak.lock();
                     if (!current || !current->id || current->destroyed) return;
                     const QVariantMap map = event.toMap();
                     if (map.value(u"id"_s).toLongLong() != *current->id) return;
                     const QString kind = map.value(u"event"_s).toString();
                     if (kind == u"click"_s && current->callbacks.onClick) current->callbacks.onClick();
                     if (kind == u"menu"_s && current->callbacks.onMenu) {
                       current->callbacks.onMenu(map.value(u"menuId"_s).toInt());
                     }
                   });
  const QVariantMap arguments = createArguments(collapsedImage, expandedImage, menus);
  QVariant answer;
  try {
    answer = co_await vn::toolkit::MethodChannel(kBallChannel).invokeMethod(u"createFloatingBall"_s, arguments);
  } catch (...) {
    state->creating = false;
    throw;
  }
  state->creating = false;
  bool hasId = false;
  const qint64 id = answer.toLongLong(&hasId);
  if (!hasId || id <= 0) co_return false;
  if (state->destroyed) {
    destroyNative(id);
    co_return false;
  }
  state->id = id;
  co_return true;
}

void ChannelFloatingBall::destoryFloatingBall() {
  _state->destroyed = true;
  _state->events.reset();
  if (!_state->id) return;
  destroyNative(*_state->id);
  _state->id.reset();
}
