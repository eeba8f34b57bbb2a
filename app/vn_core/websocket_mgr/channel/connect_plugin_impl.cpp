#include "connect_plugin_impl.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

ConnectPluginImpl::ConnectPluginImpl(qint64 serialNumber, std::function<void(const QString&)> errorCallback,
                                     std::function<void(qint64)> openedCallback, std::function<void()> keepAliveTick)
    : _serialNumber(serialNumber),
      _errorCallback(std::move(errorCallback)),
      _openedCallback(std::move(openedCallback)),
      _keepAliveTick(std::move(keepAliveTick)) {}

void ConnectPluginImpl::onResponseOpen(const pushdto::ControlOpenResponse& response) {
  VnLogger::info(u"[vn_channel_mgr] [onResponseOpen] plugin connection opened successfully, response: controlId: %1 keepAliveTtl: %2"_s
                     .arg(response.controlid()).arg(response.keepalivettl()));
  _controlId = response.controlid();
  _keepAliveTimer.reset();
  if (response.keepalivettl() > 0) {
    _keepAliveTimer = vn::toolkit::periodic(qint64(response.keepalivettl()) * 1000, [this] {
      if (_keepAliveTick) _keepAliveTick();
    });
  } else {
    // A period of 0 would tick without pause.
    VnLogger::warning(u"[vn_channel_mgr] [onResponseOpen] keepAliveTtl %1 is not positive, no keep-alive"_s
                          .arg(response.keepalivettl()));
  }
  if (_openedCallback) _openedCallback(_serialNumber);
}

void ConnectPluginImpl::loginError(qint64 serialNumber, qint64 code, const QString& message) {
  VnLogger::error(u"[vn_channel_mgr] [ConnectPluginImpl][loginError] plugin connection login failed, serialNumber: %1, errorCode: %2, message: %3"_s
                      .arg(serialNumber).arg(code).arg(message));
  if (_errorCallback) _errorCallback(message);
}

void ConnectPluginImpl::dispose() {
  VnLogger::info(u"[vn_channel_mgr] [dispose] cancel timer"_s);
  _keepAliveTimer.reset();
}
