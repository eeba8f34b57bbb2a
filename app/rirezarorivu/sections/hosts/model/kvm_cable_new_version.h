#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// One port of a device that reports its ports in the newer protocol ("in" and "out" lists of the
// wake-up status).
struct KvmCableNewVersion {
  // `isInput` comes from the list the entry was found in, not from the entry.
  static KvmCableNewVersion fromJson(const QCborMap& map, bool isInput);

  qint64 status = 0;  // above 0: a cable is plugged in
  qint64 width = 0;
  qint64 height = 0;
  QString name;  // as the device names the port
  QString type;
  bool isInput = false;
};
