#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The binding flow's memory that this PC should be bound again after the next sign-in: one
// preference per signed-in user, shared by the home page's unattended dialog and the device list.
class SelfClientUtils final {
 public:
  SelfClientUtils() = delete;

  // "needAutoBind_" + the signed-in user id ("needAutoBind_" alone when nobody is signed in).
  static QString getNeedAutoBindKey();
  // On: stores true under the key, answering whether the store took it. Off: deletes the key
  // (true).
  static QCoro::Task<bool> setNeedAutoBindDeviceSP(bool flag);
};
