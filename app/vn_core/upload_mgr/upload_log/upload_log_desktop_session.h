#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>

#include "vn_core_link_types.h"

// What the session records read of one remote-desktop session's property data.
struct UploadLogDesktopProperties {
  QString performanceMode;  // the member's name, "" when none
  QString clarityMode;
  qint64 fps = 0;           // the current frame-rate setting
  QString desktopMode;      // the desktop mode member's name ("intellect", "game", ...)
  QString renderMode;       // the render mode member's name
  bool immersive = false;
  bool displayWithControl = false;
  QSize display;            // the current display setting
};

// The remote-desktop view model as the desktop reporter sees it.
class IUploadLogDesktopSession {
 public:
  virtual ~IUploadLogDesktopSession() = default;
  virtual QString remoteId() const = 0;
  // The desktop plug-in property record (UTF-8 JSON text), null when not connected. The reporter
  // gives it back through the core.
  virtual VN_PropertyParam_* getPluginProperty() = 0;
  virtual qint64 frameDelay() const = 0;
  virtual UploadLogDesktopProperties propertyData() const = 0;
  // Switches the core's desktop diagnosis of the session on or off.
  virtual void setDesktopDiagnosis(bool on) = 0;
};
