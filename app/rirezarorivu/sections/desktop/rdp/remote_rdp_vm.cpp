#include "remote_rdp_vm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include "app_localizations.h"
#include "l10n.h"
#include "remote_rdp_services.h"
#include "vn_logger.h"
#include "vn_rdp.h"

using namespace Qt::Literals::StringLiterals;

namespace {

RemoteRDPServices& services() { return RemoteRDPServices::instance(); }

const QString kTrackPage = u"远程电脑桌面_标签栏"_s;

void debug(const QString& text) { VnLogger::debug(text); }

// Runs a step of the session that nothing waits for.
void detach(QCoro::Task<> task) { Q_UNUSED(task); }

}  // namespace

std::shared_ptr<RemoteRDPVM> RemoteRDPVM::create(QString remoteId) {
  std::shared_ptr<RemoteRDPVM> model(new RemoteRDPVM(std::move(remoteId)));
  model->_attach();
  return model;
}

RemoteRDPVM::RemoteRDPVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

RemoteRDPVM::~RemoteRDPVM() { services().setShowRDPWindowHandler({}); }

void RemoteRDPVM::_attach() {
  const std::shared_ptr<RemoteRDPVM> self = shared_from_this();
  services().addStateListener(self, _remoteId);
  const PluginState state = services().featureState(_remoteId);
  debug(u"[remote_rdp_vm] [RemoteRDPVM] RemoteRDPVM state "_s + toString(state));
  if (state == PluginState::success) services().setRDPEventListener(_remoteId, self);
  const std::weak_ptr<RemoteRDPVM> weak = self;
  services().setShowRDPWindowHandler([weak] {
    if (const auto model = weak.lock()) model->showRDPWindow();
  });
}

void RemoteRDPVM::ConnectRdp(const QString& connectInfo) {
  const QJsonDocument document = QJsonDocument::fromJson(connectInfo.toUtf8());
  if (!document.isObject()) return;
  const QJsonObject request = document.object();
  // A request the client cannot connect with changes nothing, so the window is not hidden for it.
  if (!request.value(u"address"_s).isString() || !request.value(u"screen_w"_s).isDouble() ||
      !request.value(u"screen_h"_s).isDouble()) {
    debug(u"[remote_rdp_vm] [ConnectRdp] RDP ConnectRdp ignored, address or screen size missing"_s);
    return;
  }
  const QString address = request.value(u"address"_s).toString();
  const int port = request.value(u"port"_s).isDouble() ? request.value(u"port"_s).toInt() : kDefaultPort;
  const int width = request.value(u"screen_w"_s).toInt();
  const int height = request.value(u"screen_h"_s).toInt();
  detach(_connectRdp(address, port, width, height));
}

QCoro::Task<> RemoteRDPVM::_connectRdp(QString address, int port, int width, int height) {
  const std::shared_ptr<RemoteRDPVM> keep = shared_from_this();
  _rdpPort = port;
  debug(u"[remote_rdp_vm] [ConnectRdp] RDP ConnectRdp address:"_s + address + u" port:"_s + QString::number(port) +
        u" screen_w:"_s + QString::number(width) + u" screen_h:"_s + QString::number(height));
  co_await services().hideWindow();
  const QString computerName = services().hostName(_remoteId);
  co_await VnRdp::connect(address, port, width, height, computerName);
  Q_EMIT changed();
}

void RemoteRDPVM::DisConnectRdp() { detach(_disConnectRdp()); }

QCoro::Task<> RemoteRDPVM::_disConnectRdp() {
  const std::shared_ptr<RemoteRDPVM> keep = shared_from_this();
  debug(u"[remote_rdp_vm] [DisConnectRdp] RDP DisConnectRdp"_s);
  if (_rdpPort.value_or(0) > 0 && _isRdpConnected) {
    const int port = *_rdpPort;
    _rdpPort = 0;
    co_await VnRdp::disConnect(port);
  }
  co_await services().showWindow();
  Q_EMIT changed();
}

void RemoteRDPVM::OnConnectChannel(const QString& addr, bool result) {
  debug(u"[remote_rdp_vm] [OnConnectChannel] RDP OnConnectChannel addr:"_s + addr + u" result:"_s +
        (result ? u"true"_s : u"false"_s));
}

void RemoteRDPVM::showRDPWindow() {
  if (_rdpPort.value_or(0) < 1) {
    detach(services().bringWindowForward());
    return;
  }
  QCoro::Task<int> showing = VnRdp::showRDPWindow(*_rdpPort);
  Q_UNUSED(showing);
}

QCoro::Task<> RemoteRDPVM::handleDisconnect() {
  const std::shared_ptr<RemoteRDPVM> keep = shared_from_this();
  if (_rdpPort.value_or(0) > 0 && _isRdpConnected) {
    const int port = *_rdpPort;
    _rdpPort = 0;
    co_await VnRdp::disConnect(port);
  }
  co_await services().closeSessionWindow();
}

void RemoteRDPVM::controlClose() { services().sendChannelControlClose(_remoteId); }

std::optional<QString> RemoteRDPVM::onRdpEvent(const QString& event, const QVariant& info) {
  const QString tag = u"[rdp_page] [setMethodCallHandler] onRdpEvent "_s;
  if (event == u"rdp_window_destroy"_s) {
    debug(tag + u"RDP window closed"_s);
    detach(handleDisconnect());
    services().disconnectFeature(_remoteId);
    services().track(kTrackPage, u"结束远控"_s);
    controlClose();
    return std::nullopt;
  }
  if (event == u"connect_error"_s) {
    const QString text = info.toString();
    if (text == u"ERRCONNECT_CONNECT_CANCELLED"_s) return std::nullopt;
    _isRdpConnected = false;
    _rdpPort = 0;
    debug(tag + u"RDP connection failed "_s + text);
    detach(services().showWindow());
    controlClose();
    Q_EMIT changed();
    return l10n().rdpfailed() + u"(error:"_s + text + u')';
  }
  if (event == u"connect_success"_s) {
    _isRdpConnected = true;
    debug(tag + u"RDP connection succeeded"_s);
    Q_EMIT changed();
    return std::nullopt;
  }
  if (event == u"rdp_window_minized"_s) {
    debug(tag + u"RDP window minimized"_s);
    services().track(kTrackPage, u"最小化"_s);
  } else if (event == u"rdp_window_maximized"_s) {
    debug(tag + u"RDP window maximized"_s);
    services().track(kTrackPage, u"最大化"_s);
  }
  return std::nullopt;
}
