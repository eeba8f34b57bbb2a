#include "pointer_source.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::mouse_helper {

bool isInjectedDeviceName(const QString& name) { return name.contains(u"XTEST"_s, Qt::CaseInsensitive); }

std::optional<uint16_t> pointerEventSource(const void* xcbEvent, int opcode) {
  if (xcbEvent == nullptr || opcode < 0) return std::nullopt;
  const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
  if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return std::nullopt;
  const auto* generic = static_cast<const xcb_ge_generic_event_t*>(xcbEvent);
  if (generic->extension != opcode) return std::nullopt;
  switch (generic->event_type) {
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE:
    case XCB_INPUT_MOTION:
      // The three share one layout.
      return static_cast<const xcb_input_button_press_event_t*>(xcbEvent)->sourceid;
    default:
      return std::nullopt;
  }
}

QString inputDeviceName(xcb_connection_t* connection, uint16_t id) {
  if (connection == nullptr) return {};
  xcb_input_xi_query_device_reply_t* reply =
      xcb_input_xi_query_device_reply(connection, xcb_input_xi_query_device(connection, id), nullptr);
  if (reply == nullptr) return {};
  QString name;
  xcb_input_xi_device_info_iterator_t it = xcb_input_xi_query_device_infos_iterator(reply);
  if (it.rem > 0) {
    name = QString::fromUtf8(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
  }
  std::free(reply);
  return name;
}

PointerSourceWatch::PointerSourceWatch() {
  auto* native = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  _connection = native != nullptr ? native->connection() : nullptr;
  if (_connection == nullptr) return;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(_connection, &xcb_input_id);
  if (extension == nullptr || !extension->present) return;
  _opcode = extension->major_opcode;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

PointerSourceWatch::~PointerSourceWatch() {
  if (_opcode >= 0 && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool PointerSourceWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const std::optional<uint16_t> source = pointerEventSource(message, _opcode);
  if (!source) return false;
  auto known = _injectedById.constFind(*source);
  if (known == _injectedById.constEnd()) {
    // Asked once per device: a device that comes back under the same id is the same kind.
    known = _injectedById.insert(*source, isInjectedDeviceName(inputDeviceName(_connection, *source)));
  }
  _lastInjected = known.value();
  return false;
}

}  // namespace vn::plugins::mouse_helper
