#pragma once

#include "uikit_w8_platform.h"

// UikitW8Platform on the method channel "uikit_w8": one call per operation with its argument map
// (none for the operations without arguments). An answer of the wrong kind is logged and taken as
// the empty value.
class MethodChannelUikitW8 final : public UikitW8Platform {
 public:
  static constexpr const char16_t* kChannel = u"uikit_w8";

  MethodChannelUikitW8() = default;
  ~MethodChannelUikitW8() override = default;

  // UikitW8Platform
  QCoro::Task<bool> isVidPidExist() override;
  QCoro::Task<QStringList> getDeviceList() override;
  QCoro::Task<bool> open(QString quality) override;
  QCoro::Task<bool> setVideoQuality(QString quality) override;
  QCoro::Task<> release() override;
  QCoro::Task<QSize> getSize() override;
  QCoro::Task<int64_t> createTexture() override;
  QCoro::Task<> bindTexture(int64_t textureId) override;
  QCoro::Task<> normalColor() override;
  QCoro::Task<> bestColor() override;
  QCoro::Task<bool> initKmProxy() override;
  QCoro::Task<> mouseMove(int x, int y) override;
  QCoro::Task<> mouseEventButtons(QString type, int x, int y) override;
  QCoro::Task<> mouseWheel(int x, int y, int delta) override;
  QCoro::Task<> keyDown(int key) override;
  QCoro::Task<> keyUp(int key) override;
  QCoro::Task<> setLedStatus(int ledStatus) override;
  QCoro::Task<> playRemoteSound(bool play) override;
  QCoro::Task<QStringList> getW8DevInfo() override;
  QCoro::Task<int> setW8DevInfo(QString name) override;
  QCoro::Task<int> reqUpgradeFirmware(QString path) override;
  QCoro::Task<QList<int>> getUpgradeProgress() override;
  QCoro::Task<int64_t> writeW8DataToDB(QString path, QString utf8Base64, QString sn) override;
  QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString path) override;
  QCoro::Task<bool> updateDbW8UnUploadData(int64_t index) override;
};
