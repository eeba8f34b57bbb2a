#pragma once

#include <QtCore/QString>

namespace vn::toolkit {

// The per-user runtime folder: $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic, else a folder named
// after the uid in the temporary folder. It is created when missing and kept at mode 0700; a folder
// owned by another user is refused (empty result, `error` says why), since sockets placed there
// would be reachable by that user.
QString ensureRuntimeDir(QString* error = nullptr);

}  // namespace vn::toolkit
