#include "no_pass_login_sdk_downloader.h"

#include <QtCore/QFileInfo>

#include "i_vn_rpc_listeners.h"
#include "install_paths.h"
#include "program_data.h"
#include "rpcclient_events.h"
#include "sdk_bridge.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kWindowsName = u"AuthLocalServerSDK.dll"_s;

class StateRelay final : public IVNRPCStateListener {
 public:
  explicit StateRelay(std::function<void(int)> onState) : _onState(std::move(onState)) {}
  void callbackVNRPCStateNotify(int status, const QVariantList&) override { _onState(status); }

 private:
  std::function<void(int)> _onState;
};

class MessageRelay final : public IVNRPCMsgListener {
 public:
  explicit MessageRelay(std::function<void(int, const QVariantList&)> onMessage) : _onMessage(std::move(onMessage)) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    _onMessage(id, message);
  }

 private:
  std::function<void(int, const QVariantList&)> _onMessage;
};

NoPassLoginSdkDownloader::Link defaultLink() {
  NoPassLoginSdkDownloader::Link link;
  link.isConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  link.onState = [](std::function<void(int)> onState) -> std::function<void()> {
    auto relay = std::make_shared<StateRelay>(std::move(onState));
    vnAddStatusListener(relay);
    return [relay] { vnRemoveStatusListener(relay.get()); };
  };
  link.onMessage = [](std::function<void(int, const QVariantList&)> onMessage) -> std::function<void()> {
    auto relay = std::make_shared<MessageRelay>(std::move(onMessage));
    vNAddListener(relay);
    return [relay] { vnRemoveListener(relay.get()); };
  };
  link.downloadBinaryFile = [](QString name, QString version, QString folder, bool flag) {
    VNRpcclientMgr::share().downloadBinaryFile(name, version, folder, flag);
  };
  link.afterDownload = [] { SdkBridge::instance().ensureAndSendLoginWhenLoggedIn(); };
  return link;
}

}  // namespace

NoPassLoginSdkDownloader& NoPassLoginSdkDownloader::instance() {
  static NoPassLoginSdkDownloader downloader;
  return downloader;
}

NoPassLoginSdkDownloader::Link& NoPassLoginSdkDownloader::link() {
  static Link installed = defaultLink();
  return installed;
}

void NoPassLoginSdkDownloader::resetLink() { link() = defaultLink(); }

QString NoPassLoginSdkDownloader::kDstPath() { return vn::platform::programDataFolder() + u"/Pexa/Tarvel/authlocal"_s; }

QString NoPassLoginSdkDownloader::libraryPath() {
  // "AuthLocalServerSDK.dll" under this platform's library name, as the bridge opens it.
  return kDstPath() + u'/' + vn::platform::libraryFileName(u"AuthLocalServerSDK"_s);
}

void NoPassLoginSdkDownloader::start() {
  if (_started) return;
  if (link().isConnected()) {
    _download();
    return;
  }
  if (_removeState) return;
  _removeState = link().onState([](int state) {
    if (state == 1) NoPassLoginSdkDownloader::instance()._download();
  });
}

void NoPassLoginSdkDownloader::_download() {
  if (_started) return;
  _started = true;
  if (QFileInfo::exists(libraryPath())) {
    VnLogger::info(u"[NoPassLoginSdkDownloader] AuthLocalServerSDK.dll already exists, skip download"_s);
  } else {
    if (!_removeMessage) {
      _removeMessage = link().onMessage(
          [](int id, const QVariantList& values) { NoPassLoginSdkDownloader::instance().onMessage(id, values); });
    }
    link().downloadBinaryFile(kWindowsName, u"1.0.0"_s, kDstPath(), false);
  }
  if (_removeState) {
    std::function<void()> remove = std::move(_removeState);
    _removeState = nullptr;
    remove();
  }
}

void NoPassLoginSdkDownloader::onMessage(int id, const QVariantList& values) {
  if (id != kDownloadResult || values.size() <= 2 || values.at(2).toLongLong() != kSdkFileKind) return;
  if (values.at(1).toLongLong() == 0) {
    VnLogger::info(u"[NoPassLoginSdkDownloader] download AuthLocalServerSDK.dll success"_s);
    if (link().afterDownload) link().afterDownload();
  }
  if (_removeMessage) {
    std::function<void()> remove = std::move(_removeMessage);
    _removeMessage = nullptr;
    remove();
  }
}

void NoPassLoginSdkDownloader::resetForTest() {
  if (_removeState) _removeState();
  if (_removeMessage) _removeMessage();
  _removeState = nullptr;
  _removeMessage = nullptr;
  _started = false;
}
