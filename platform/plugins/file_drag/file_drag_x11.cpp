/*
 * Detects file drags by watching who owns XdndSelection and then polling the pointer. create()
 * opens the connection and subscribes to owner changes through XFIXES; readEvents() drains the
 * socket and hands new owners to ownerChanged(), which reports true if files are offered and
 * starts the timer. pollButtons() then reports false once no button is down. The _dragging flag
 * pairs the reports, so a second start cannot come before the end of the first.
 */
#include "file_drag_x11.h"

#include <QtCore/QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace vn::plugins::file_drag {

namespace {

// The 0 argument lets the server create an atom it does not know yet, so XCB_ATOM_NONE comes back
// only when the request itself fails.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

constexpr uint16_t kButtonMask = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                 XCB_BUTTON_MASK_5;

}  // namespace

// Owns the display link. It disconnects in its destructor, so each early return in create() closes
// the link too, even one that xcb_connect() returned in an error state.
struct X11DragWatcher::Connection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  uint8_t xfixesEvent = 0;
  xcb_atom_t xdndSelection = XCB_ATOM_NONE;
  xcb_atom_t xdndTypeList = XCB_ATOM_NONE;
  xcb_atom_t uriList = XCB_ATOM_NONE;

  ~Connection() {
    if (connection != nullptr) xcb_disconnect(connection);
  }
};

std::unique_ptr<X11DragWatcher> X11DragWatcher::create(Report report) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return nullptr;
  auto link = std::make_unique<Connection>();
  int screenNumber = 0;
  link->connection = xcb_connect(nullptr, &screenNumber);
  if (link->connection == nullptr || xcb_connection_has_error(link->connection) != 0) return nullptr;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(link->connection, &xcb_xfixes_id);
  if (extension == nullptr || extension->present == 0) return nullptr;
  link->xfixesEvent = extension->first_event;
  // XFIXES expects a client to announce its version before its other requests. The numbers in the
  // reply are not used, only that one arrived.
  xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
      link->connection, xcb_xfixes_query_version(link->connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
      nullptr);
  if (version == nullptr) return nullptr;
  std::free(version);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(link->connection));
  // DISPLAY may name a screen: ":0.1" gives screenNumber 1, so the iterator moves one step to
  // reach that screen's root.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return nullptr;
  link->root = screens.data->root;
  link->xdndSelection = internAtom(link->connection, "XdndSelection");
  link->xdndTypeList = internAtom(link->connection, "XdndTypeList");
  link->uriList = internAtom(link->connection, "text/uri-list");
  xcb_xfixes_select_selection_input(link->connection, link->root, link->xdndSelection,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
  // xcb buffers requests, so without the flush the subscription might not reach the server.
  xcb_flush(link->connection);
  return std::unique_ptr<X11DragWatcher>(new X11DragWatcher(std::move(link), std::move(report)));
}

X11DragWatcher::X11DragWatcher(std::unique_ptr<Connection> connection, Report report)
    : _connection(std::move(connection)), _report(std::move(report)) {
  _notifier = new QSocketNotifier(xcb_get_file_descriptor(_connection->connection), QSocketNotifier::Read, this);
  connect(_notifier, &QSocketNotifier::activated, this, &X11DragWatcher::readEvents);
  // The end of a drag is noticed at the first poll after the release, about 30 ms later at most
  // when the loop is free.
  _buttons.setInterval(30);
  connect(&_buttons, &QTimer::timeout, this, &X11DragWatcher::pollButtons);
}

X11DragWatcher::~X11DragWatcher() = default;

void X11DragWatcher::readEvents() {
  xcb_connection_t* connection = _connection->connection;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    // The mask drops the top bit, which marks events sent by another client. XFIXES event numbers
    // are relative to the base the server assigned.
    if ((event->response_type & 0x7f) == _connection->xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
      if (notify->selection == _connection->xdndSelection) ownerChanged(notify->owner);
    }
    std::free(event);
  }
  // A broken connection's socket stays readable, so an enabled notifier would fire without end.
  if (xcb_connection_has_error(connection) != 0) _notifier->setEnabled(false);
}

// A drag source lists the types it offers in XdndTypeList on its window (the drag-and-drop protocol asks
// for it beyond three types; the common toolkits always set it).
void X11DragWatcher::ownerChanged(unsigned int owner) {
  // No owner means the selection was given up, which starts nothing.
  if (owner == XCB_WINDOW_NONE || _dragging) return;
  xcb_connection_t* connection = _connection->connection;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, owner, _connection->xdndTypeList, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (reply == nullptr) return;
  bool offersFiles = false;
  if (reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: two atoms take 8 bytes, and 8 / 4 gives 2.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count && !offersFiles; ++i) offersFiles = atoms[i] == _connection->uriList;
  }
  std::free(reply);
  if (!offersFiles) return;
  _dragging = true;
  _report(true);
  _buttons.start();
}

void X11DragWatcher::pollButtons() {
  xcb_connection_t* connection = _connection->connection;
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, _connection->root), nullptr);
  // A failed query says nothing about the buttons, so the drag stays open and the next tick asks
  // again.
  if (pointer == nullptr) return;
  const bool pressed = (pointer->mask & kButtonMask) != 0;
  std::free(pointer);
  if (pressed) return;
  // The timer and flag are reset before the report, so the callback finds the watcher ready for
  // another drag.
  _buttons.stop();
  _dragging = false;
  _report(false);
}

}  // namespace vn::plugins::file_drag
