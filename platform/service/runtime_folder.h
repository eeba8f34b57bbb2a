#pragma once

#include <QtCore/QString>

namespace vn::service_standin {

// The per-user runtime folder: $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic, else a folder named
// after the uid in the temporary folder; created at mode 0700 when missing. Empty when the folder
// cannot be made or belongs to another user: then nothing is served or logged there.
QString runtimeFolder();

// A Unix-domain stream socket path in the runtime folder ("16308", "service-ctl.sock", ...).
QString runtimePath(const QString& name);

}  // namespace vn::service_standin
