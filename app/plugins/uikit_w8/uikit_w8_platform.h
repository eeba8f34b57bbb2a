#pragma once

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>

// What UikitW8 forwards to: the engine's one implementation of the KVM box's operations. An answer
// of the wrong kind gives the operation's empty value (false, 0, an empty text or list); a failing
// call raises the channel's exception (PlatformException, MissingPluginException).
class UikitW8Platform {
 public:
  UikitW8Platform() = default;
  virtual ~UikitW8Platform();

  // Created on first use: a MethodChannelUikitW8 on the channel "uikit_w8".
  static UikitW8Platform& instance();
  // Replaces the engine's implementation; nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<UikitW8Platform> platform);

  virtual QCoro::Task<bool> isVidPidExist() = 0;
  virtual QCoro::Task<QStringList> getDeviceList() = 0;
  // `quality` is "1080P" or "720P".
  virtual QCoro::Task<bool> open(QString quality) = 0;
  virtual QCoro::Task<bool> setVideoQuality(QString quality) = 0;
  virtual QCoro::Task<> release() = 0;
  // The frame size; 0 × 0 for an answer without two numbers.
  virtual QCoro::Task<QSize> getSize() = 0;
  virtual QCoro::Task<int64_t> createTexture() = 0;
  virtual QCoro::Task<> bindTexture(int64_t textureId) = 0;
  virtual QCoro::Task<> normalColor() = 0;
  virtual QCoro::Task<> bestColor() = 0;
  virtual QCoro::Task<bool> initKmProxy() = 0;
  // Positions are absolute, 0 to 32767 across the frame.
  virtual QCoro::Task<> mouseMove(int x, int y) = 0;
  // `type`: "lbdown", "lbup", "rbdown", "rbup", "mbdown", "mbup".
  virtual QCoro::Task<> mouseEventButtons(QString type, int x, int y) = 0;
  virtual QCoro::Task<> mouseWheel(int x, int y, int delta) = 0;
  virtual QCoro::Task<> keyDown(int key) = 0;
  virtual QCoro::Task<> keyUp(int key) = 0;
  virtual QCoro::Task<> setLedStatus(int ledStatus) = 0;
  virtual QCoro::Task<> playRemoteSound(bool play) = 0;
  // Name, serial number, HDMI state, firmware version and optionally the capture state.
  virtual QCoro::Task<QStringList> getW8DevInfo() = 0;
  // 0 when the box stored the name; -1 for an answer that is no number.
  virtual QCoro::Task<int> setW8DevInfo(QString name) = 0;
  virtual QCoro::Task<int> reqUpgradeFirmware(QString path) = 0;
  // Steps done and step count; -2, -2 when failed or not two numbers.
  virtual QCoro::Task<QList<int>> getUpgradeProgress() = 0;
  virtual QCoro::Task<int64_t> writeW8DataToDB(QString path, QString utf8Base64, QString sn) = 0;
  virtual QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString path) = 0;
  virtual QCoro::Task<bool> updateDbW8UnUploadData(int64_t index) = 0;

  Q_DISABLE_COPY_MOVE(UikitW8Platform)
};
