/*
 * Works out a status from the service link, the push link and the remote control flag, and shows
 * it as a coloured dot away from home. onInputs() handles status changes and the notifier's signal
 * handles a change of destination; both end in build(), which sets the colour and visibility that
 * paintEvent() relies on. What has been acknowledged is kept in memory shared by all dots, so a
 * newly made dot does not bring back a status already seen.
 */
#include "remote_assist_status_dot.h"

#include <QtGui/QPainter>

#include "app_account.h"
#include "kit/kit_theme.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "remote_assist_status_source.h"

namespace {

// Outlives the single dot. lastHandlerType is empty until the first build, so starting on the home
// page does not count as coming back to it.
struct DotMemory {
  std::optional<DestinationHandlerType> lastHandlerType;
  RemoteAssistStatusDot::State acknowledged = RemoteAssistStatusDot::State::none;
};

DotMemory& dotMemory() {
  static DotMemory memory;
  return memory;
}

}  // namespace

RemoteAssistStatusDot::RemoteAssistStatusDot(NavigatorNotifier* notifier, QWidget* parent)
    : QWidget(parent), _notifier(notifier != nullptr ? notifier : ProviderScope::maybeRead<NavigatorNotifier>()) {
  setObjectName(QStringLiteral("remoteAssistStatusDot"));
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_notifier) {
    connect(_notifier, &NavigatorNotifier::changed, this, [this] {
      // Only a change of the chosen destination is a new build.
      if (_notifier->handlerType() != _destination) build();
    });
  }
  connect(&AppAccount::current(), &AppAccount::changed, this, &RemoteAssistStatusDot::onInputs);
  connect(&RemoteAssistStatusSource::installs(), &RemoteAssistStatusSource::changed, this, [this] {
    // The current source may be another one now, so the dot reconnects first and then compares the
    // values it reads from it.
    follow();
    onInputs();
  });
  // The first values are read and built here directly. onInputs() would return without building if
  // they equalled the members' start values.
  follow();
  const RemoteAssistStatusSource& source = RemoteAssistStatusSource::current();
  _rpc = source.rpcStatus();
  _controlled = source.isBeingControlled();
  // Signed out, no push link is expected, so its absence does not count against the status.
  _wsOk = !AppAccount::current().isSignedIn() || source.isPushConnected();
  build();
}

RemoteAssistStatusDot::~RemoteAssistStatusDot() = default;

void RemoteAssistStatusDot::follow() {
  // Without this the former source would go on triggering onInputs(). _source is null on the first
  // call, and also once the former source has been destroyed.
  if (_source) disconnect(_source, nullptr, this, nullptr);
  RemoteAssistStatusSource* source = &RemoteAssistStatusSource::current();
  _source = source;
  connect(source, &RemoteAssistStatusSource::changed, this, &RemoteAssistStatusDot::onInputs);
}

void RemoteAssistStatusDot::onInputs() {
  const RemoteAssistStatusSource& source = RemoteAssistStatusSource::current();
  const RpcConnectStatus rpc = source.rpcStatus();
  const bool wsOk = !AppAccount::current().isSignedIn() || source.isPushConnected();
  const bool controlled = source.isBeingControlled();
  if (rpc == _rpc && wsOk == _wsOk && controlled == _controlled) return;
  _rpc = rpc;
  _wsOk = wsOk;
  _controlled = controlled;
  build();
}

RemoteAssistStatusDot::State RemoteAssistStatusDot::stateFor(RpcConnectStatus rpc, bool wsOk, bool beingControlled) {
  switch (rpc) {
    case RpcConnectStatus::success:
      // Being controlled is tested before the push link, so the dot is green even while that link
      // is down.
      if (beingControlled) return State::success;
      return wsOk ? State::none : State::warning;
    case RpcConnectStatus::failed:
      return State::error;
    // Any status other than success or failed is a warning, whatever the two flags say.
    default:
      return State::warning;
  }
}

void RemoteAssistStatusDot::build() {
  // Without a notifier the destination counts as home, so no dot is shown.
  _destination = _notifier ? _notifier->handlerType() : DestinationHandlerType::home;
  _state = stateFor(_rpc, _wsOk, _controlled);
  DotMemory& memory = dotMemory();
  // Coming back home acknowledges what the dot says now.
  if (memory.lastHandlerType && *memory.lastHandlerType != DestinationHandlerType::home &&
      _destination == DestinationHandlerType::home) {
    // Only the step from elsewhere to home stores the state. Suppose a warning is acknowledged
    // this way: on leaving home again the dot stays hidden, and an error then shows in red because
    // it differs from the stored warning.
    memory.acknowledged = _state;
  }
  // Must follow the test above, which needs the destination of the build before.
  memory.lastHandlerType = _destination;

  std::optional<QColor> color;
  if (_destination != DestinationHandlerType::home && _state != memory.acknowledged) {
    switch (_state) {
      case State::error: color = vn::kit::theme(this).danger; break;
      case State::success: color = kSuccess; break;
      case State::warning: color = kWarning; break;
      case State::none: break;
    }
  }
  const QColor ring = vn::kit::theme(this).fill1;
  // The ring is compared too, so a build after a theme change repaints an unchanged dot. At the
  // first build _ring is still an invalid colour, so a valid theme colour gets past this line and
  // setVisible() is reached even without a dot colour.
  if (color == _color && ring == _ring) return;
  _color = color;
  _ring = ring;
  setVisible(_color.has_value());
  update();
}

std::optional<DestinationHandlerType> RemoteAssistStatusDot::lastDotHandlerType() { return dotMemory().lastHandlerType; }

RemoteAssistStatusDot::State RemoteAssistStatusDot::acknowledgedDotState() { return dotMemory().acknowledged; }

// Resets only the shared memory; dots that exist keep their colour until their next build.
void RemoteAssistStatusDot::resetForTest() { dotMemory() = {}; }

QSize RemoteAssistStatusDot::sizeHint() const { return {kSize, kSize}; }

void RemoteAssistStatusDot::paintEvent(QPaintEvent*) {
  if (!_color) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // For a size of 8 the radius is 3.5. The ring's pen, 1 wide, reaches 0.5 further, so the outline
  // ends exactly at the widget's edge and is not clipped.
  const double radius = (std::min(width(), height()) - 1) / 2.0;
  const QPointF centre = QRectF(rect()).center();
  painter.setPen(Qt::NoPen);
  painter.setBrush(*_color);
  painter.drawEllipse(centre, radius, radius);
  // The ring in the rail's background sets the dot off from the glyph under it.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(_ring, 1));
  painter.drawEllipse(centre, radius, radius);
}
