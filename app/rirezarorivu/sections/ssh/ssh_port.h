#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "ssh_api.h"

// The SSH library's table, its module loaded on the first call; none when the module is missing
// or cannot be loaded (sshLoadError() says why), which the client answers its connect with.
// Later calls give the same answer. Any thread.
const SshApi* sshApi();
QString sshLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. sshApi() opens the usual places with it, once.
const SshApi* openSshModule(const QStringList& paths, QString* error);
