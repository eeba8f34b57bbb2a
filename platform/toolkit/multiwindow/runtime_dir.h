#pragma once

#include <QtCore/QString>

class QLocalServer;

namespace vn::toolkit {

// The per-user runtime folder: $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic, else a folder named
// after the uid in the temporary folder. It is created when missing and kept at mode 0700; a folder
// owned by another user is refused (empty result, `error` says why), since sockets placed there
// would be reachable by that user.
QString ensureRuntimeDir(QString* error = nullptr);

// Listens at `path` in the runtime folder with a socket file only its owner may use. Qt's own
// owner-only option binds in a temporary folder and removes it afterwards, and removing a folder
// can wait for the disk (some 2.5 ms of a start's main thread on a disk that discards freed
// blocks); the folder is private already, so the socket is bound in place and narrowed at once.
// False with `error` saying why when it cannot.
bool listenPrivately(QLocalServer& server, const QString& path, QString* error);

}  // namespace vn::toolkit
