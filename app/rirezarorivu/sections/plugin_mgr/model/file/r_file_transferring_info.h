#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include "date_size_extensions.h"

// Progress of the transfer the core is moving for a plug-in, copied out of the core's record.
struct RFileTransferringInfo {
  qint64 _current = 0;  // bytes done
  qint64 _total = 0;    // bytes of that transfer

  // The log form: each count readable with 2 decimals, then in bytes.
  QString toString() const {
    return QStringLiteral("RFileTransferringInfo{_current: %1 (%2 B), _total: %3 (%4 B)}")
        .arg(ExtensionSpaceSizeOnInt::formatSpaceSize(_current, 2))
        .arg(_current)
        .arg(ExtensionSpaceSizeOnInt::formatSpaceSize(_total, 2))
        .arg(_total);
  }
};

Q_DECLARE_METATYPE(RFileTransferringInfo)
