#include "remote_camera_vm_services.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_sub_window_manger.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "plugin_manager_helper.h"
#include "remote_audio_vm.h"
#include "remote_desktop_vm.h"
#include "shell_helper.h"
#include "terminal_quit_dialog.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "vn_path_utils.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The feature manager's camera control of one host, looked up on every call: the feature may
// go and come back while the window lives.
class PluginMgrCameraControl final : public RemoteCameraControl {
 public:
  explicit PluginMgrCameraControl(QString remoteId) : _remoteId(std::move(remoteId)) {}

  bool exists() override { return camera() != nullptr; }
  std::shared_ptr<VNHost> host() override {
    const auto c = camera();
    return c ? c->host() : nullptr;
  }
  qint64 pluginId() override {
    const auto c = camera();
    return c ? c->pluginid.value_or(0) : 0;
  }
  PluginType pluginType() override {
    const auto c = camera();
    return c ? c->type() : PluginType::camera;
  }
  void setListener(const std::shared_ptr<ControlCameraListener>& listener) override {
    if (const auto c = camera()) c->setCameraEventListener(listener);
  }
  qint64 currentDeviceId() override {
    const auto c = camera();
    return c ? c->getCurrentDeviceId().value_or(0) : 0;
  }
  qint64 count() override {
    const auto c = camera();
    return c ? c->getCount() : 0;
  }
  CameraProperty videoProperty(qint64 deviceId, qint64 index) override {
    const auto c = camera();
    return c ? c->getCameraVideoProperty(deviceId, index).value_or(CameraProperty{}) : CameraProperty{};
  }
  std::optional<quint32> currentFormat() override {
    const auto c = camera();
    return c ? c->getCurrentFormat() : std::nullopt;
  }
  qint64 formatCount(qint64 deviceId) override {
    const auto c = camera();
    const std::optional<quint32> count = c ? c->getClarityList(deviceId) : std::nullopt;
    return count ? qint64(*count) : -2;
  }
  void bindView(const QString& viewId) override {
    if (const auto c = camera()) c->bindView(viewId);
  }
  void unbindView(const QString& viewId, quint32 flag) override {
    if (const auto c = camera()) c->unBindView(viewId, flag);
  }
  void updateView(quint32 windowId) override {
    if (const auto c = camera()) c->updateView(windowId);
  }
  void connect(qint64 deviceId, qint64 width, qint64 height, qint64 fifth) override {
    if (const auto c = camera()) c->connect(deviceId, width, height, fifth);
  }
  void closeCamera(qint64 deviceId) override {
    if (const auto c = camera()) c->closeCamera(deviceId);
  }
  void disconnect() override {
    if (const auto c = camera()) c->disconnect();
  }
  void setResolutionType(qint64 level, qint64 deviceId) override {
    if (const auto c = camera()) c->setResolutionType(level, deviceId);
  }
  void startRecord(const QString& path) override {
    if (const auto c = camera()) c->startRecord(path);
  }
  void stopRecord() override {
    if (const auto c = camera()) c->stopRecord();
  }

 private:
  std::shared_ptr<VNPluginCameraControl> camera() const { return VNPluginMgr::share().cameraInterface(_remoteId); }

  QString _remoteId;
};

void showLinkToast(QWidget* context, const QString& text, const QString& link, double maxWidth,
                   std::function<void()> onLink) {
  if (context == nullptr) return;
  PexaCustomToastOptions options;
  options.width = std::max(1.0, maxWidth);
  options.milliseconds = 3000;
  PexaToast::showCustomToast(
      context,
      [text, link, onLink = std::move(onLink)](QWidget* parent) -> QWidget* {
        auto* line = new QLabel(parent);
        line->setObjectName(u"cameraSavedToast"_s);
        line->setAlignment(Qt::AlignCenter);
        line->setTextFormat(Qt::RichText);
        line->setText(u"<span style=\"font-size:14px;color:#FFFFFF\">"_s + text.toHtmlEscaped() +
                      u"</span> <a href=\"open\" style=\"font-size:14px;color:#3773F5;text-decoration:none\">"_s +
                      link.toHtmlEscaped() + u"</a>"_s);
        line->setCursor(Qt::PointingHandCursor);
        QObject::connect(line, &QLabel::linkActivated, line, [onLink](const QString&) {
          if (onLink) onLink();
          BaseToast::dismiss();
        });
        return line;
      },
      ToastPosition::center, std::move(options));
}

RemoteCameraVMServices defaults() {
  RemoteCameraVMServices s;
  s.control = [](const QString& remoteId) -> std::shared_ptr<RemoteCameraControl> {
    return std::make_shared<PluginMgrCameraControl>(remoteId);
  };
  s.createTexture = [](qint64 pluginId, qint64 subId) -> QCoro::Task<std::optional<TextureIds>> {
    QCoro::Task<std::optional<TextureIds>> creating = UikitPluginTexture().createTexture(pluginId, subId);
    const std::optional<TextureIds> ids = co_await std::move(creating);
    co_return ids;
  };
  s.releaseTexture = [](qint64 viewId) {
    [](qint64 id) -> QCoro::Task<> {
      QCoro::Task<> releasing = UikitPluginTexture().releaseTexture(id);
      co_await std::move(releasing);
    }(viewId);
  };
  s.connectCameraSound = [](std::shared_ptr<VNHost> host) -> QCoro::Task<int> {
    PluginConnectOptions options;
    options.isCameraVoice = true;
    QCoro::Task<int> connecting = VNPluginMgr::share().connect(std::move(host), PluginType::cameraAudio, std::move(options));
    const int answer = co_await std::move(connecting);
    co_return answer;
  };
  s.createSound = [](const QString& remoteId) { return RemoteAudioVM::create(remoteId, PluginType::cameraAudio); };
  s.soundSwitch = [](RemoteAudioVM& sound, const QString& name, qint64 value) {
    if (name == u"setMute"_s) {
      sound.setMute(value);
    } else if (name == u"putIsChat"_s) {
      sound.putIsChat(quint32(value));
    } else if (name == u"putEnableCapture"_s) {
      sound.putEnableCapture(quint32(value));
    } else if (name == u"putEnablePlayout"_s) {
      sound.putEnablePlayout(quint32(value));
    }
  };
  s.disconnectFeature = [](PluginType type, const QString& remoteId) { VNPluginMgr::share().disconnect(type, remoteId); };
  s.sessionFolder = []() -> QCoro::Task<QString> {
    QCoro::Task<QString> asking = RemoteDesktopVM::getVideoPath();
    QString folder = co_await std::move(asking);
    co_return folder;
  };
  s.isWritable = [](const QString& folder) { return VnPathUtils::checkPathHasWritePermission(folder); };
  s.showToast = [](QWidget* context, const QString& text) {
    if (context == nullptr) return;
    PexaToastOptions options;
    options.position = ToastPosition::center;
    PexaToast::showToast(context, text, std::move(options));
  };
  s.showLinkToast = showLinkToast;
  s.openFolder = [](const QString& folder) {
    [](QString path) -> QCoro::Task<> {
      QCoro::Task<bool> opening = ShellHelper::openUrl(std::move(path));
      co_await std::move(opening);
    }(folder);
  };
  s.showQuitDialog = [](QWidget* context, std::function<void()> onConfirm) {
    showTerminalQuitDialog(context, u"cameraQuitDialog"_s, std::move(onConfirm));
  };
  s.tellMainDisconnected = [](const QString& fastCode, bool isFastCode, PluginType type, const QString& remoteId) {
    [](QString code, bool fast, PluginType feature, QString id) -> QCoro::Task<> {
      QCoro::Task<> telling =
          PluginManagerHelper::sendToMainPluginDidDisconnected(std::move(code), fast, feature, std::move(id));
      co_await std::move(telling);
    }(fastCode, isFastCode, type, remoteId);
  };
  s.closePage = [](const QString& targetId, std::function<void()> callback) {
    [](QString id, std::function<void()> then) -> QCoro::Task<> {
      QCoro::Task<> closing = PluginManagerHelper::closeCurrentSubPluginWindowPage(std::move(id), std::move(then));
      co_await std::move(closing);
    }(targetId, std::move(callback));
  };
  s.windowId = []() -> qint64 {
    bool ok = false;
    const qint64 id = AppSubWindowManger::share().windowId().value_or(QString()).toLongLong(&ok);
    return ok ? id : 0;
  };
  return s;
}

}  // namespace

RemoteCameraVMServices& RemoteCameraVMServices::instance() {
  static RemoteCameraVMServices services = defaults();
  return services;
}

void RemoteCameraVMServices::reset() { instance() = defaults(); }
