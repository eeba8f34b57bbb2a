#include "uikit_w8.h"

QCoro::Task<bool> UikitW8::isVidPidExist() { return UikitW8Platform::instance().isVidPidExist(); }

QCoro::Task<QStringList> UikitW8::getDeviceList() { return UikitW8Platform::instance().getDeviceList(); }

QCoro::Task<bool> UikitW8::open(QString quality) { return UikitW8Platform::instance().open(quality); }

QCoro::Task<bool> UikitW8::setVideoQuality(QString quality) { return UikitW8Platform::instance().setVideoQuality(quality); }

QCoro::Task<> UikitW8::release() { return UikitW8Platform::instance().release(); }

QCoro::Task<QSize> UikitW8::getSize() { return UikitW8Platform::instance().getSize(); }

QCoro::Task<int64_t> UikitW8::createTexture() { return UikitW8Platform::instance().createTexture(); }

QCoro::Task<> UikitW8::bindTexture(int64_t textureId) { return UikitW8Platform::instance().bindTexture(textureId); }

QCoro::Task<> UikitW8::normalColor() { return UikitW8Platform::instance().normalColor(); }

QCoro::Task<> UikitW8::bestColor() { return UikitW8Platform::instance().bestColor(); }

QCoro::Task<bool> UikitW8::initKmProxy() { return UikitW8Platform::instance().initKmProxy(); }

QCoro::Task<> UikitW8::mouseMove(int x, int y) { return UikitW8Platform::instance().mouseMove(x, y); }

QCoro::Task<> UikitW8::mouseEventButtons(QString type, int x, int y) { return UikitW8Platform::instance().mouseEventButtons(type, x, y); }

QCoro::Task<> UikitW8::mouseWheel(int x, int y, int delta) { return UikitW8Platform::instance().mouseWheel(x, y, delta); }

QCoro::Task<> UikitW8::keyDown(int key) { return UikitW8Platform::instance().keyDown(key); }

QCoro::Task<> UikitW8::keyUp(int key) { return UikitW8Platform::instance().keyUp(key); }

QCoro::Task<> UikitW8::setLedStatus(int ledStatus) { return UikitW8Platform::instance().setLedStatus(ledStatus); }

QCoro::Task<> UikitW8::playRemoteSound(bool play) { return UikitW8Platform::instance().playRemoteSound(play); }

QCoro::Task<QStringList> UikitW8::getW8DevInfo() { return UikitW8Platform::instance().getW8DevInfo(); }

QCoro::Task<int> UikitW8::setW8DevInfo(QString name) { return UikitW8Platform::instance().setW8DevInfo(name); }

QCoro::Task<int> UikitW8::reqUpgradeFirmware(QString path) { return UikitW8Platform::instance().reqUpgradeFirmware(path); }

QCoro::Task<QList<int>> UikitW8::getUpgradeProgress() { return UikitW8Platform::instance().getUpgradeProgress(); }

QCoro::Task<int64_t> UikitW8::writeW8DataToDB(QString path, QString utf8Base64, QString sn) { return UikitW8Platform::instance().writeW8DataToDB(path, utf8Base64, sn); }

QCoro::Task<QString> UikitW8::readAllW8UnUploadDataFromDB(QString path) { return UikitW8Platform::instance().readAllW8UnUploadDataFromDB(path); }

QCoro::Task<bool> UikitW8::updateDbW8UnUploadData(int64_t index) { return UikitW8Platform::instance().updateDbW8UnUploadData(index); }

UikitW8& w8Instance() {
  static UikitW8 instance;
  return instance;
}
