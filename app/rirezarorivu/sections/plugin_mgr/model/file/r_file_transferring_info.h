#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

// Progress of the transfer the core is moving for a plug-in, copied out of the core's record.
struct RFileTransferringInfo {
  qint64 _current = 0;  // bytes done
  qint64 _total = 0;    // bytes of that transfer
};

Q_DECLARE_METATYPE(RFileTransferringInfo)
