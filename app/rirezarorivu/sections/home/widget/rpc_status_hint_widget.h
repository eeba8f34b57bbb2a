#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "rpc_connect_status.h"

class ClientConnectViewModel;
class HomeViewModel;
class PexaButton;
class PexaHint;
namespace vn::kit {
class KitText;
}

// The status strip at the bottom of the home page: what the link to the local service and the
// push channel allow right now, with a reconnect action while the service is down and a log
// upload while something is wrong. Rebuilds when its three inputs change, and on every notice of
// the connect view model once it shows the failed text, so that the countdown follows.
class RpcStatusHintWidget final : public QWidget {
  Q_OBJECT

 public:
  RpcStatusHintWidget(HomeViewModel& home, ClientConnectViewModel& connect, QWidget* parent = nullptr);
  ~RpcStatusHintWidget() override;

  // None while nothing is shown.
  PexaHint* hint() const { return _hint; }
  vn::kit::KitText* text() const { return _text; }
  PexaButton* reconnectButton() const { return _reconnect; }
  PexaButton* uploadButton() const { return _upload; }
  bool uploaded() const { return _uploaded; }

 private:
  struct Record {
    bool assistEnabled = true;
    RpcConnectStatus rpc = RpcConnectStatus::connecting;
    bool wsOk = false;
    friend bool operator==(const Record&, const Record&) = default;
  };
  Record current() const;
  void onChanged();
  void rebuild();
  void upload();

  QPointer<HomeViewModel> _home;
  QPointer<ClientConnectViewModel> _connect;
  std::optional<Record> _shown;
  bool _uploaded = false;
  const bool _canUploadLog;
  bool _followCountdown = false;
  PexaHint* _hint = nullptr;
  vn::kit::KitText* _text = nullptr;
  PexaButton* _reconnect = nullptr;
  PexaButton* _upload = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(RpcStatusHintWidget)
};
