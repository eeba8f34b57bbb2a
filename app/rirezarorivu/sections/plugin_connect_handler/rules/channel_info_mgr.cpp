#include "channel_info_mgr.h"

#include <QtCore/QDebug>

#include "vn_http.h"

ChannelInfoMgr& ChannelInfoMgr::share() {
  static ChannelInfoMgr mgr;
  return mgr;
}

QCoro::Task<PHttpResponse> ChannelInfoMgr::send(std::shared_ptr<BaseRequest> request) {
  if (_sender) return _sender(std::move(request));
  return VNHttp::share().fire(std::move(request));
}

QCoro::Task<std::optional<ChannelInfo>> ChannelInfoMgr::postGetChannel() {
  try {
    const PHttpResponse response = co_await send(std::make_shared<ChannelInfoRequest>());
    if (!response.isSuccessful()) co_return std::nullopt;
    const std::optional<QCborMap> body = response.jsonData();
    co_return ChannelInfo::fromJson(body ? QCborValue(*body) : QCborValue());
  } catch (const std::exception& error) {
    qDebug() << "[channel_info_mgr] [postGetChannel] error:" << error.what();
  }
  co_return std::nullopt;
}

QCoro::Task<bool> ChannelInfoMgr::postKillChannel(QString clientId, QString targetClientId) {
  try {
    const PHttpResponse response = co_await send(
        std::make_shared<KillChannelInfoRequest>(std::move(clientId), std::move(targetClientId)));
    co_return response.isSuccessful();
  } catch (const std::exception& error) {
    qDebug() << "[channel_info_mgr] [postKillChannel] error:" << error.what();
  }
  co_return false;
}
