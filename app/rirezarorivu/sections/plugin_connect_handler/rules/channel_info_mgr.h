#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "channel_info.h"
#include "p_http_response.h"

class BaseRequest;

// The account's open remote-control channels, listed and ended on the back end.
class ChannelInfoMgr final {
 public:
  static ChannelInfoMgr& share();

  // None on any failure (status outside 2xx, transport, malformed list).
  QCoro::Task<std::optional<ChannelInfo>> postGetChannel();
  // True when the back end took the kill.
  QCoro::Task<bool> postKillChannel(QString clientId, QString targetClientId);

  using Sender = std::function<QCoro::Task<PHttpResponse>(std::shared_ptr<BaseRequest>)>;
  // Empty puts back the app's HTTP entry.
  void setSenderForTest(Sender sender) { _sender = std::move(sender); }

 private:
  ChannelInfoMgr() = default;
  QCoro::Task<PHttpResponse> send(std::shared_ptr<BaseRequest> request);

  Sender _sender;
};
