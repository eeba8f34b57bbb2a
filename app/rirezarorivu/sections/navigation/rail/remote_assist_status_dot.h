#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "destination_handler_type.h"
#include "rpc_connect_status.h"

class NavigatorNotifier;

// The dot on the home destination's icon that tells, while the user is elsewhere, how remote
// assistance on this device stands: green while this device is controlled, orange while its links
// are not all up, red when the local service failed to sign in. A state the user has already seen
// on the home page stays hidden until it changes.
class RemoteAssistStatusDot final : public QWidget {
  Q_OBJECT

 public:
  enum class State { none, error, success, warning };

  static constexpr int kSize = 8;
  static inline const QColor kSuccess = QColor::fromRgba(0xFF00B42A);
  static inline const QColor kWarning = QColor::fromRgba(0xFFFF7D00);

  // None: the one of the engine's provider scope.
  explicit RemoteAssistStatusDot(NavigatorNotifier* notifier = nullptr, QWidget* parent = nullptr);
  ~RemoteAssistStatusDot() override;

  static State stateFor(RpcConnectStatus rpc, bool wsOk, bool beingControlled);
  State state() const { return _state; }
  // The colour painted now; none while no dot shows.
  std::optional<QColor> shownColor() const { return _color; }

  // The two values all dots of the engine share, and their start values back (for tests).
  static std::optional<DestinationHandlerType> lastDotHandlerType();
  static State acknowledgedDotState();
  static void resetForTest();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  void onInputs();
  void follow();

  QPointer<NavigatorNotifier> _notifier;
  QPointer<QObject> _source;
  DestinationHandlerType _destination = DestinationHandlerType::home;
  RpcConnectStatus _rpc = RpcConnectStatus::connecting;
  bool _wsOk = false;
  bool _controlled = false;
  State _state = State::none;
  std::optional<QColor> _color;
  QColor _ring;

  Q_DISABLE_COPY_MOVE(RemoteAssistStatusDot)
};
