#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "time_source.h"
#include "ws_receivers.h"

// Follows one control channel from its open answer to its close.
class ConnectPluginImpl final : public IRequestControlOpenListener {
 public:
  ConnectPluginImpl(qint64 serialNumber, std::function<void(const QString&)> errorCallback,
                    std::function<void(qint64)> openedCallback, std::function<void()> keepAliveTick);

  void onResponseOpen(const pushdto::ControlOpenResponse& response) override;
  void loginError(qint64 serialNumber, qint64 code, const QString& message) override;
  void dispose();

  std::optional<quint64> controlId() const { return _controlId; }
  qint64 serialNumber() const { return _serialNumber; }
  bool hasKeepAliveTimer() const { return _keepAliveTimer != nullptr; }

 private:
  std::unique_ptr<vn::toolkit::Timer> _keepAliveTimer;
  std::optional<quint64> _controlId;
  qint64 _serialNumber;
  std::function<void(const QString&)> _errorCallback;
  std::function<void(qint64)> _openedCallback;
  std::function<void()> _keepAliveTick;
};
