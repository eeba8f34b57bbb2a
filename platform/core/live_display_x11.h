#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <xcb/xcb.h>

#include <memory>

namespace vn::core_standin {

struct XcbDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// A reply of xcb, freed with free().
template <typename T>
struct XcbReplyFree {
  void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbReplyFree<T>>;

// The display a live desktop shows: its name and the cookie file that lets this process in.
struct LiveDisplayAddress {
  QByteArray display;
  QString xauthority;

  // From VN_DEMO_REMOTE_DISPLAY and VN_DEMO_REMOTE_XAUTHORITY; an empty display when unset.
  static LiveDisplayAddress fromEnvironment();
};

// An open connection to the display and its first screen's root, or the reason there is none.
struct LiveDisplayConnection {
  XcbConnection connection;
  xcb_screen_t* screen = nullptr;
  QString error;

  explicit operator bool() const { return connection && screen != nullptr; }
};

// Connects with the MIT-MAGIC-COOKIE-1 of the cookie file that matches the display (an entry
// without a display number matches every display), or without a cookie when no file is given.
// The process's own DISPLAY and XAUTHORITY are left alone: they name the app's display.
LiveDisplayConnection openLiveDisplay(const LiveDisplayAddress& address);

// The cookie for display number `number` in an Xauthority file; empty when there is none.
QByteArray xauthorityCookie(const QByteArray& fileBytes, const QByteArray& number);

}  // namespace vn::core_standin
