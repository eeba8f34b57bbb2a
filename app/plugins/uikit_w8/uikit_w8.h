#pragma once

#include "uikit_w8_platform.h"

// The KVM box's plug-in facade: every operation goes to UikitW8Platform::instance() of this
// engine at the moment of the call, so a test or another platform can replace it.
class UikitW8 final {
 public:
  UikitW8() = default;

  QCoro::Task<bool> isVidPidExist();
  QCoro::Task<QStringList> getDeviceList();
  QCoro::Task<bool> open(QString quality);
  QCoro::Task<bool> setVideoQuality(QString quality);
  QCoro::Task<> release();
  QCoro::Task<QSize> getSize();
  QCoro::Task<int64_t> createTexture();
  QCoro::Task<> bindTexture(int64_t textureId);
  QCoro::Task<> normalColor();
  QCoro::Task<> bestColor();
  QCoro::Task<bool> initKmProxy();
  QCoro::Task<> mouseMove(int x, int y);
  QCoro::Task<> mouseEventButtons(QString type, int x, int y);
  QCoro::Task<> mouseWheel(int x, int y, int delta);
  QCoro::Task<> keyDown(int key);
  QCoro::Task<> keyUp(int key);
  QCoro::Task<> setLedStatus(int ledStatus);
  QCoro::Task<> playRemoteSound(bool play);
  QCoro::Task<QStringList> getW8DevInfo();
  QCoro::Task<int> setW8DevInfo(QString name);
  QCoro::Task<int> reqUpgradeFirmware(QString path);
  QCoro::Task<QList<int>> getUpgradeProgress();
  QCoro::Task<int64_t> writeW8DataToDB(QString path, QString utf8Base64, QString sn);
  QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString path);
  QCoro::Task<bool> updateDbW8UnUploadData(int64_t index);

  Q_DISABLE_COPY_MOVE(UikitW8)
};

// The shared facade of this engine.
UikitW8& w8Instance();
