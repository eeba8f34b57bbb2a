#pragma once

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace vn::plugins::mouse_helper {

// A controller's input reaches this desktop through the X server's test extension, whose slave
// device XInput2 names "... XTEST pointer"; the local user's mouse or touch pad is a physical
// device.
bool isInjectedDeviceName(const QString& name);

// The source device of an XInput2 pointer event (button press, release or motion) of the
// extension with major opcode `opcode`; none for any other event. Qt hands its mouse events on
// with the master pointer, so only the X event tells the slave that made it.
std::optional<uint16_t> pointerEventSource(const void* xcbEvent, int opcode);

// The name XInput2 gives device `id`; empty when the server does not know it.
QString inputDeviceName(xcb_connection_t* connection, uint16_t id);

// Watches the process's X events for the device of the last pointer event.
class PointerSourceWatch final : public QAbstractNativeEventFilter {
 public:
  PointerSourceWatch();
  ~PointerSourceWatch() override;
  PointerSourceWatch(const PointerSourceWatch&) = delete;
  PointerSourceWatch& operator=(const PointerSourceWatch&) = delete;

  // Whether the last pointer event came from the test device; false before any.
  bool lastInjected() const { return _lastInjected; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  xcb_connection_t* _connection = nullptr;
  int _opcode = -1;
  QHash<uint16_t, bool> _injectedById;
  bool _lastInjected = false;
};

}  // namespace vn::plugins::mouse_helper
