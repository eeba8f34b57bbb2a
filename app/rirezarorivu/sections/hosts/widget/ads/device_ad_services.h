#pragma once

#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

// What the device page's ad slots and hint strip reach outside: the advertising-message switch,
// analytics, the help desk's address and the browser. The defaults reach the program's own;
// tests install a recorder.
class DeviceAdServices {
 public:
  virtual ~DeviceAdServices() = default;

  // The controlled side's advertising-message switch; unset counts as off.
  virtual bool advertMessage();
  // TrackLog.sendDataAnalysisEvent.
  virtual void track(const QString& page, const QString& action, const QString& value = {});
  // The help desk's feedback page; empty when it cannot be had.
  virtual QCoro::Task<QString> helpDeskUrl();
  // In the default browser.
  virtual void openUrl(const QString& url);

  static DeviceAdServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<DeviceAdServices> services);
};

// Opens the help desk's feedback page when its address completes; nothing when it is empty.
void openHelpDeskFeedback();
