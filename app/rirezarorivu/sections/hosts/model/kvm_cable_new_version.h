#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// One port of a device that reports its ports in the newer protocol ("in" and "out" lists of the
// wake-up status). Missing keys read as 0 and the empty text; nothing in an entry makes it fail.
struct KvmCableNewVersion {
  // `isInput` comes from the list the entry was found in, not from the entry.
  static KvmCableNewVersion fromJson(const QCborMap& map, bool isInput);

  bool isInput = false;
  qint64 status = 0;  // above 0: a cable is plugged in
  qint64 width = 0;   // of the picture on the port, from "info"
  qint64 height = 0;
  QString display;  // as the device names the port
  QString type;     // holds "usb" or "tf" (in any case) for those ports
};
