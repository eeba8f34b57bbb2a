// Seamless mode, cloud recording and the end-of-session ad: the main window hands each request
// to its service.

#include "app_main_window_message_dispatch.h"
#include "app_localizations.h"
#include "l10n.h"
#include "main_window_dispatch_services.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleAddSeamlessTaskBar(QCborMap payload) {
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  const QCborValue add = payload.value(u"add"_s);
  if (payload.contains(u"add"_s) && !add.isBool()) {
    throw std::invalid_argument("addTaskBarSeamless needs a boolean add");
  }
  services.seamlessInit();
  if (payload.contains(u"add"_s) && !add.toBool()) {
    services.clearCurrentSeamlessmark();
  } else {
    services.addSeamlessmark();
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleRemoteStartSeamlessCount(
    QCborMap payload) {
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  if (payload.contains(u"remoteid"_s)) {
    const QCborValue remoteId = payload.value(u"remoteid"_s);
    services.seamlessInit();
    services.recordStartedSeamless(remoteId.isString() ? remoteId.toString() : windowValueText(remoteId));
    services.trayMenuAddSeamless();
  } else if (payload.contains(u"exist"_s)) {
    const QCborValue exist = payload.value(u"exist"_s);
    services.seamlessInit();
    services.showSeamlessTips(l10n().rdQuitTitle(),
                              exist.isString() ? exist.toString() : QString());
  } else if (payload.contains(u"seamlessMode"_s)) {
    services.setTraySeamlessFlag();
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleStartCloudRecordVideo(QCborMap payload) {
  MainWindowDispatchServices::instance().startCloudRecordVideo(payload);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleUploadCloudRecordVideo(QCborMap payload) {
  MainWindowDispatchServices::instance().uploadCloudRecordVideo(payload);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleAiAndCloudRecordVideoTip(
    QCborMap payload) {
  MainWindowDispatchServices::instance().showRecordingNotice(payload);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleShowEndSessionAd(QCborMap) {
  MainWindowDispatchServices::instance().showEndSessionAd();
  co_return QCborValue(QCborValue::Null);
}
