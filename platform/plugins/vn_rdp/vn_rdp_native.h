#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

// The native side of the "vn_rdp" channel on this platform: it takes "connect", "showRDPWindow"
// and "disConnect" and answers 0 (this machine runs no RDP client of its own), and raises the
// client's "onRdpEvent" {"event", "info"} into the engine. Every call and raise is told to the
// "vn_rdp" native tap, which may answer a call in its place.
namespace vn::plugins::vn_rdp {

// On the GUI thread, after the application object exists.
void install();
void uninstall();

// Calls the engine's "onRdpEvent" handler; false when none is set or it failed.
QCoro::Task<bool> raise(QString event, QVariant info);

}  // namespace vn::plugins::vn_rdp
