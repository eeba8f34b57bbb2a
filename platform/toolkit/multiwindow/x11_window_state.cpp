/*
 * Talks to the X server over the xcb connection that Qt already holds, to read and write window
 * properties and pointer state. Every entry point fetches that connection afresh and does nothing,
 * or returns false or an empty result, when there is none. The property writers also need a native
 * window id, which they read with internalWinId() because winId() would create the window. The
 * transient parent and the aspect lock are written at once and then kept by a helper object, a
 * child of the window found by its name, whose event filter queues another write after the events
 * on which Qt may overwrite them.
 */
#include "x11_window_state.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <cstdlib>

namespace vn::toolkit::x11 {

namespace {

// Null without an application object and also when Qt runs on another platform plugin, since
// nativeInterface() then returns null. Qt owns the connection, so it must not be closed here.
xcb_connection_t* connection() {
  auto* application = qGuiApp;
  if (application == nullptr) return nullptr;
  auto* native = application->nativeInterface<QNativeInterface::QX11Application>();
  return native != nullptr ? native->connection() : nullptr;
}

// Costs a blocking round trip for each call. The 0 (only_if_exists off) makes the server create an
// unknown name, so XCB_ATOM_NONE here means that the request failed, not that the name is new.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t result = reply->atom;
  std::free(reply);
  return result;
}

xcb_window_t rootOf(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  return screen != nullptr ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace

bool available() { return connection() != nullptr; }

bool confinePointer(QWidget& window) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window.internalWinId() == 0) return false;
  const auto id = xcb_window_t(window.internalWinId());
  constexpr uint16_t kEvents =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
  // The first id is the window that grabs, the second the one the pointer is confined to.
  // owner_events = 1 lets events go to the program's own windows as usual. The reply has to be
  // awaited, because the server can refuse, for example when the window is not viewable.
  xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
      c, xcb_grab_pointer(c, 1, id, kEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, id, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  const bool confined = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(grab);
  return confined;
}

void releasePointer() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  // The ungrab request has no reply to wait for, so without the flush it could sit in xcb's output
  // buffer and leave the pointer held.
  xcb_flush(c);
}

bool windowManagerRunning() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return false;
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, rootOf(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (reply == nullptr) return false;
  // A missing property still yields a reply, with type None and length 0, so a non-null reply
  // proves nothing. The length counts bytes: 4 is one 32-bit window id.
  const bool present = reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) >= 4;
  std::free(reply);
  return present;
}

void markFullScreen(QWidget& window, bool on) {
  xcb_connection_t* c = connection();
  // The manager check comes last because it needs round trips to the server, while the other two
  // are local.
  if (c == nullptr || window.internalWinId() == 0 || windowManagerRunning()) return;
  const auto id = xcb_window_t(window.internalWinId());
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t fullScreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
  if (state == XCB_ATOM_NONE || fullScreen == XCB_ATOM_NONE) return;
  if (on) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 1, &fullScreen);
  } else {
    xcb_delete_property(c, id, state);
  }
  xcb_flush(c);
}

void setSkipTaskbar(QWidget& window, bool on) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window.internalWinId() == 0) return;
  const auto id = xcb_window_t(window.internalWinId());
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  // Both conditions are needed: a hidden window, or a server without a manager, has nobody to act
  // on the message, so the property is edited directly below.
  if (window.isVisible() && windowManagerRunning()) {
    // A mapped window's state belongs to the manager: ask it (EWMH _NET_WM_STATE message).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    // EWMH layout: the action (1 adds, 0 removes), the state atom, an optional second atom left at
    // 0 by the zero initialisation, and the source, where 1 means a normal application.
    message.data.data32[0] = on ? 1 : 0;
    message.data.data32[1] = skip;
    message.data.data32[3] = 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Sent to the root window with the substructure masks, because a window manager selects those
    // events there; the window itself is named only inside the message.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return;
  }
  std::vector<xcb_atom_t> atoms;
  // The 64 is in 32-bit units, thus 64 atoms, while the reply length below is in bytes and has to
  // be divided.
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
      // Dropping the atom first and adding it back below keeps it from appearing twice and
      // preserves the other states: {A, skip} becomes {A, skip} for on and {A} for off.
      if (values[i] != skip) atoms.push_back(values[i]);
    }
    free(reply);
  }
  if (on) atoms.push_back(skip);
  if (atoms.empty()) {
    xcb_delete_property(c, id, state);
  } else {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
  }
  xcb_flush(c);
}

namespace {

void writeTransientFor(QWidget& window, quint64 parent) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window.internalWinId() == 0) return;
  const auto id = xcb_window_t(window.internalWinId());
  const auto parentId = xcb_window_t(parent);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                      1, &parentId);
  xcb_flush(c);
}

// Qt clears WM_TRANSIENT_FOR of a plain window whenever it maps it, so the property is written
// again right after each show.
class TransientForKeeper final : public QObject {
 public:
  // The window is the QObject parent, so the keeper is destroyed together with it and needs no
  // other owner.
  TransientForKeeper(QWidget& window, quint64 parent) : QObject(&window), _parent(parent) {
    setObjectName(name());
    window.installEventFilter(this);
  }
  static QString name() { return QStringLiteral("vnTransientForKeeper"); }
  void setParentWindow(quint64 parent) { _parent = parent; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QPointer<QWidget> window = qobject_cast<QWidget*>(watched);
      const quint64 parent = _parent;
      // The filter sees Show before the window handles it, so the write waits for the event loop.
      // By then the window may be gone or hidden again, hence the QPointer and the visibility
      // test; the context object drops the call if the keeper dies first.
      QTimer::singleShot(0, this, [window, parent] {
        if (window && window->isVisible()) writeTransientFor(*window, parent);
      });
    }
    return QObject::eventFilter(watched, event);
  }

  quint64 _parent;
};

}  // namespace

namespace {

// WM_SIZE_HINTS as 18 CARD32: flags, x, y, width, height, min w/h, max w/h, increments, min
// aspect, max aspect, base w/h, gravity.
constexpr uint32_t kAspectFlag = 1U << 7;
// With a base size present, a window manager subtracts it from the window's size before it checks
// the aspect, which keeps baseHeight out of the ratio.
constexpr uint32_t kBaseSizeFlag = 1U << 8;
constexpr int kSizeHintsWords = 18;

// Reads the hints, changes the aspect part and writes all words back, so the size limits Qt stored
// survive. For 16, 9 and base height 40, a window 1600 wide fits at 940 high, because 1600:(940 -
// 40) is 16:9.
void writeAspectHints(QWidget& window, int width, int height, int baseHeight) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window.internalWinId() == 0) return;
  const auto id = xcb_window_t(window.internalWinId());
  uint32_t hints[kSizeHintsWords] = {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kSizeHintsWords), nullptr);
  if (reply != nullptr) {
    // Words that a shorter property lacks stay 0 from the initialiser.
    const int words = std::min(xcb_get_property_value_length(reply) / 4, kSizeHintsWords);
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    for (int i = 0; i < words; ++i) hints[i] = value[i];
    std::free(reply);
  }
  if (width > 0 && height > 0) {
    hints[0] |= kAspectFlag | kBaseSizeFlag;
    // Minimum and maximum aspect get the same value, which turns the permitted range into one
    // exact ratio.
    hints[11] = hints[13] = uint32_t(width);
    hints[12] = hints[14] = uint32_t(height);
    hints[15] = 0;
    hints[16] = uint32_t(std::max(baseHeight, 0));
  } else {
    hints[0] &= ~kAspectFlag;
    hints[11] = hints[12] = hints[13] = hints[14] = 0;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      kSizeHintsWords, hints);
  xcb_flush(c);
}

// Qt writes WM_NORMAL_HINTS from its own state on resizes and size limits, without an aspect:
// the lock is written again after each of them.
class AspectKeeper final : public QObject {
 public:
  explicit AspectKeeper(QWidget& window) : QObject(&window) {
    setObjectName(name());
    window.installEventFilter(this);
  }
  static QString name() { return QStringLiteral("vnAspectKeeper"); }
  void set(int width, int height, int baseHeight) {
    _width = width;
    _height = height;
    _baseHeight = baseHeight;
  }
  void writeLater(QWidget* window) {
    QPointer<QWidget> target = window;
    // The fields are read when the timer fires, not when it is queued, so several pending writes
    // all carry the latest values from set().
    QTimer::singleShot(0, this, [this, target] {
      if (target) writeAspectHints(*target, _width, _height, _baseHeight);
    });
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) {
      writeLater(qobject_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
  }

  int _width = 0;
  int _height = 0;
  int _baseHeight = 0;
};

}  // namespace

void setAspectRatio(QWidget& window, int width, int height, int baseHeight) {
  if (connection() == nullptr) return;
  // The static_cast relies on the name being used by this class alone. Only direct children are
  // searched, so a keeper belonging to a nested widget is not picked up.
  auto* keeper = static_cast<AspectKeeper*>(
      window.findChild<QObject*>(AspectKeeper::name(), Qt::FindDirectChildrenOnly));
  if (keeper == nullptr) keeper = new AspectKeeper(window);
  keeper->set(width, height, baseHeight);
  writeAspectHints(window, width, height, baseHeight);
  // A size limit set in the same turn is written by Qt after this; the lock follows it.
  keeper->writeLater(&window);
}

// The direct write serves a window that already has a native id; for one without, it does nothing
// and the keeper writes the property after the first show.
void setTransientFor(QWidget& window, quint64 parent) {
  writeTransientFor(window, parent);
  // Found by name: the class has no meta-object of its own to look it up by type.
  auto* keeper = static_cast<TransientForKeeper*>(
      window.findChild<QObject*>(TransientForKeeper::name(), Qt::FindDirectChildrenOnly));
  if (keeper != nullptr) {
    keeper->setParentWindow(parent);
  } else {
    new TransientForKeeper(window, parent);
  }
}

std::optional<bool> leftButtonDown() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return std::nullopt;
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
  // An empty result means the state is unknown, which callers can tell apart from a released
  // button.
  if (reply == nullptr) return std::nullopt;
  const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
  std::free(reply);
  return down;
}

// xcb_flush() would only hand the bytes to the socket. Waiting for a reply proves that the server
// has processed what came before, as it handles one connection's requests in order; the reply's
// content is not used.
void flush() {
  if (xcb_connection_t* c = connection()) {
    // A round trip: every request before it has reached the server.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    std::free(reply);
  }
}

}  // namespace vn::toolkit::x11
