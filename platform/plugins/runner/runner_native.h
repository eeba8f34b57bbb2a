#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

// The runner's side of the seven "com.pexa/..." channels on this platform, in the process that
// hosts the main window: it raises the calls the runner makes into the app and answers the app's
// calls to the runner.
//
// Raised by itself:
// - "appWillTerminate" {"isSystemLogoutOrShutdown": true} when the session ends (endSession(),
//   which the program's SIGTERM handling awaits, and Qt's commit-data request);
// - "WindowsActivated" when the application becomes active;
// - "onScreenChanged" when a screen is added or removed or one changes its geometry;
// - "onOpenUrlScheme" for an address among the start arguments ("<scheme>://..." of the app's own
//   schemes or the web sign-in's), queued until the app's lifecycle handler exists.
// The shell helper's hand-overs ("onFastCodeControl", "onWebLogin", the seamless task bar) are
// raised through it too. "dockIconClicked" and anything else come only from the control socket.
// Answered: "consumePendingUrlSchemes" (the queued payloads, then the queue is empty) and
// "setDarkMode".
//
// Every call and raise is told to the "runner" native tap ({"channel", "method", "arguments"},
// plus "event": "raise" and "outcome" for a raise), which may answer a call in its place; the
// product attaches none (the test parts in runner_standin.h do).
namespace vn::plugins::runner {

// Sets the handlers on the calling thread (which needs an event loop) and queues the URL schemes
// among `startArguments`.
void install(const QStringList& startArguments = {});
// Removes the handlers and forgets the queued schemes.
void uninstall();

// Raises `method` on the app's end of `channel`; the outcome as logged ("queued", the answer as
// JSON, "not implemented" or "failed: ...").
QCoro::Task<QString> raise(QString channel, QString method, QVariant arguments = {});
// The session's end as the runner tells it: "appWillTerminate" with the system flag set, waited
// for at most `boundMs`.
QCoro::Task<> endSession(qint64 boundMs = 5000);

}  // namespace vn::plugins::runner
