#pragma once

#include <QtCore/QString>

#include <functional>

#include "w8_device_detection.h"
#include "w8_upload_operation_data.h"

// The main window's box detection on the real window framework: the registry and messaging of
// AppWindowManager, the box's windows through UBBadgeCreateManager and the multi-window host, the
// plug-in through w8Instance() and the switch through this engine's W8DesktopVM.
class W8DetectionProductServices final : public W8DetectionServices {
 public:
  bool windowManagerReady() override;
  QCoro::Task<bool> checkW8Exist() override;
  QCoro::Task<bool> isVidPidExist() override;
  QCoro::Task<> release() override;
  QCoro::Task<> setLedStatus(int status) override;
  QCoro::Task<> createCircleFloatWindow() override;
  QCoro::Task<QString> windowId(QString keyCode) override;
  QCoro::Task<bool> isVisible(int windowId) override;
  QCoro::Task<bool> isFullScreen(int windowId) override;
  // The window operation only sets the flag; showing it here is what lets the next tick find the
  // badge visible instead of initialising the float window again.
  QCoro::Task<> setAlwaysOnTop(int windowId, bool on) override;
  QCoro::Task<> setSkipTaskbar(int windowId, bool on) override;
  QCoro::Task<> hide(int windowId) override;
  QCoro::Task<QCborValue> sendToSub(QString method, QString windowId, QCborMap payload) override;
  void addMainHandler(QString method, std::function<QCoro::Task<QCborValue>(QCborMap)> handler) override;
  void removeMainHandler(QString method) override;
};

// What a usage record says, from the signed-in account, this PC's ID as the home page shows it,
// the app version and the main window's W8DevInfo; reports go through PexaHttp.
class W8UploadOperationDataProductServices final : public W8UploadOperationDataServices {
 public:
  // `fastcode`: this PC's ID as the home page's view model holds it.
  explicit W8UploadOperationDataProductServices(std::function<QString()> fastcode);

  QCoro::Task<W8RecordFacts> facts() override;
  QString folder() override;
  QCoro::Task<bool> upload(QString body) override;
  int64_t nowMicros() override;

 private:
  std::function<QString()> _fastcode;
};
