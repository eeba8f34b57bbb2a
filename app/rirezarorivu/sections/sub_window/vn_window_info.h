#pragma once

#include <QtCore/QString>

// A sub-window's view of the signed-in account and of the main window's network settings, as the
// main window hands them over at the engine start.
class VNWindowInfo final {
 public:
  static VNWindowInfo& share();

  QString name;
  QString clientId;
  QString userId;
  QString localFastcode;
  QString visitCode;
  // Until the settings and failover services exist in sub-windows, their values are kept here.
  bool certificateVerify = true;
  bool useFallback = true;
  QString fallbackDomains;

 private:
  VNWindowInfo() = default;
};
