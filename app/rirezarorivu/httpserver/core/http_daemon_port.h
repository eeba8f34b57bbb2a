#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "http_daemon_api.h"

// The HTTP library's table, its module loaded on the first call; none when the module is missing
// or cannot be loaded (httpDaemonLoadError() says why), which a server takes as a failure to start
// and reports. Later calls give the same answer. Any thread.
const HttpDaemonApi* httpDaemonApi();
QString httpDaemonLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. httpDaemonApi() opens the usual places with it, once.
const HttpDaemonApi* openHttpDaemonModule(const QStringList& paths, QString* error);
