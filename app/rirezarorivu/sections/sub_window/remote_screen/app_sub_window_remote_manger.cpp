#include "app_sub_window_remote_manger.h"

#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<AppWindowRemoteModel> remoteEntry(const QString& keyCode) {
  return std::dynamic_pointer_cast<AppWindowRemoteModel>(AppSubWindowManger::share().entry(keyCode));
}

QCoro::Task<> tellMain(QString method, QCborMap payload) {
  try {
    co_await AppWindowManager::share().sendMessageToMain(method, payload);
  } catch (...) {
    VnLogger::error(u"[app_sub_window_remote_manger] "_s + method + u" failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

}  // namespace

void AppSubWindowRemoteManger::updateKeyCodeSignalColor(const QString& keyCode, bool signalIsHighLight) {
  if (auto entry = remoteEntry(keyCode)) entry->signalIsHighLight = signalIsHighLight;
  tellMain(u"updateTabSignalColor"_s,
           cborMap(u"keyCode"_s, keyCode, u"signalIsHighLight"_s, signalIsHighLight));
}

void AppSubWindowRemoteManger::updateKeyCodeNamePwd(const QString& keyCode, const QString& controlUserName,
                                                    const QString& controlUserPwd) {
  if (auto entry = remoteEntry(keyCode)) {
    entry->controlUserName = controlUserName;
    entry->controlUserPwd = controlUserPwd;
  }
  tellMain(u"updateTabInputInfo"_s, cborMap(u"keyCode"_s, keyCode, u"controlUserName"_s, controlUserName,
                                            u"controlUserPwd"_s, controlUserPwd));
}
