#include "w8_device_manager.h"

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

void W8DeviceManager::startW8Detection() {
  callLog().append(u"startW8Detection"_s);
  vn::Pending::reached(u"HomeFcControllWidget.W8DeviceManager"_s);
}
void W8DeviceManager::stopW8Detection() { callLog().append(u"stopW8Detection"_s); }

QStringList& W8DeviceManager::callLog() {
  static QStringList log;
  return log;
}
