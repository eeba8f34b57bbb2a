#include "live_display_clipboard.h"

#include <QtCore/QList>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <xcb/xproto.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t smallWindow(xcb_connection_t* c, xcb_screen_t* screen) {
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  return window;
}

// Waits for a SelectionNotify on `c` until `deadline`; none when the time ran out or the
// connection broke.
std::optional<xcb_selection_notify_event_t> waitForNotify(xcb_connection_t* c, Clock::time_point deadline) {
  xcb_flush(c);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
      xcb_selection_notify_event_t copy{};
      if (notify) copy = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
      std::free(event);
      if (notify) return copy;
    }
    if (xcb_connection_has_error(c) != 0) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, int(left));
  }
}

}  // namespace

LiveDisplayAddress appDisplayAddress() { return {qgetenv("DISPLAY"), {}}; }

std::optional<QByteArray> readClipboardText(const LiveDisplayAddress& address, int timeoutMs, QString* error,
                                            bool* holdsNoText) {
  if (holdsNoText) *holdsNoText = false;
  LiveDisplayConnection display = openLiveDisplay(address);
  if (!display) {
    if (error) *error = display.error;
    return std::nullopt;
  }
  xcb_connection_t* c = display.connection.get();
  const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  const xcb_atom_t incr = atom(c, "INCR");
  const xcb_atom_t property = atom(c, "VN_LIVE_CLIPBOARD");
  const xcb_window_t window = smallWindow(c, display.screen);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (const xcb_atom_t target : {utf8, xcb_atom_t(XCB_ATOM_STRING)}) {
    xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
    const std::optional<xcb_selection_notify_event_t> notify = waitForNotify(c, deadline);
    if (!notify) {
      if (error) *error = u"the clipboard of display "_s + QString::fromLatin1(address.display) + u" did not answer"_s;
      return std::nullopt;
    }
    if (notify->property == XCB_ATOM_NONE) continue;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 22), nullptr));
    if (!reply) break;
    if (reply->type == incr) {
      if (error) *error = u"the clipboard text is handed over in parts, which is not read"_s;
      return std::nullopt;
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }
  if (error) *error = u"the clipboard of display "_s + QString::fromLatin1(address.display) + u" holds no text"_s;
  if (holdsNoText) *holdsNoText = true;
  return std::nullopt;
}

std::unique_ptr<ClipboardOwner> ClipboardOwner::take(const LiveDisplayAddress& address, const QByteArray& text,
                                                     QString* error) {
  std::unique_ptr<ClipboardOwner> owner(new ClipboardOwner);
  owner->_display = openLiveDisplay(address);
  if (!owner->_display) {
    if (error) *error = owner->_display.error;
    return nullptr;
  }
  xcb_connection_t* c = owner->_display.connection.get();
  owner->_text = text;
  owner->_window = smallWindow(c, owner->_display.screen);
  const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
  xcb_set_selection_owner(c, owner->_window, clipboard, XCB_CURRENT_TIME);
  XcbReply<xcb_get_selection_owner_reply_t> current(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
  if (!current || current->owner != owner->_window) {
    if (error) *error = u"could not take the clipboard of display "_s + QString::fromLatin1(address.display);
    return nullptr;
  }
  owner->_owning = true;
  if (::pipe2(owner->_wakeFds, O_CLOEXEC) != 0) owner->_wakeFds[0] = owner->_wakeFds[1] = -1;
  owner->_thread = std::thread([raw = owner.get()] { raw->run(); });
  return owner;
}

ClipboardOwner::~ClipboardOwner() {
  _stopping = true;
  if (_wakeFds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(_wakeFds[1], &byte, 1);
  }
  if (_thread.joinable()) _thread.join();
  for (const int fd : _wakeFds) {
    if (fd >= 0) ::close(fd);
  }
}

void ClipboardOwner::run() {
  xcb_connection_t* c = _display.connection.get();
  const xcb_atom_t targets = atom(c, "TARGETS");
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  const xcb_atom_t textAtom = atom(c, "TEXT");
  const size_t longest = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
  xcb_flush(c);
  while (!_stopping && _owning) {
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
    ::poll(fds, _wakeFds[0] >= 0 ? 2 : 1, 500);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_SELECTION_CLEAR) {
        _owning = false;
      } else if (type == XCB_SELECTION_REQUEST) {
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        const xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
        xcb_atom_t answered = XCB_ATOM_NONE;
        if (request->target == targets) {
          const xcb_atom_t offered[] = {targets, utf8, XCB_ATOM_STRING, textAtom};
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 4, offered);
          answered = property;
        } else if ((request->target == utf8 || request->target == XCB_ATOM_STRING || request->target == textAtom) &&
                   size_t(_text.size()) <= longest) {
          const xcb_atom_t kind = request->target == XCB_ATOM_STRING ? xcb_atom_t(XCB_ATOM_STRING) : utf8;
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, kind, 8,
                              uint32_t(_text.size()), _text.constData());
          answered = property;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = answered;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) _owning = false;
  }
}

}  // namespace vn::core_standin
