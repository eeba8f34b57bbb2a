#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

// The native side of the "vn_rdp" channel on this platform: "connect" asks the user to sign in to
// the remote computer and then runs this machine's RDP client (xfreerdp) on the tunnel's port,
// "showRDPWindow" raises its window, "disConnect" ends it; each answers 0, or 1 when the port has
// no client. The client's window and exit come back as "onRdpEvent" {"event", "info"}: the
// events "connect_success", "connect_error" (info: the client's error name), "rdp_window_destroy",
// "rdp_window_minized" and "rdp_window_maximized". Every call and raise is told to the "vn_rdp"
// native tap, which may answer a call in its place.
namespace vn::plugins::vn_rdp {

// On the GUI thread, after the application object exists.
void install();
void uninstall();

// Calls the engine's "onRdpEvent" handler; false when none is set or it failed.
QCoro::Task<bool> raise(QString event, QVariant info);
// The pid of the client that runs for `port`; none while it signs in or when none runs.
std::optional<qint64> clientProcessId(int port);

}  // namespace vn::plugins::vn_rdp
