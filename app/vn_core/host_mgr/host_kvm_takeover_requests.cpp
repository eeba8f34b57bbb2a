#include "host_account_source.h"
#include "host_kvm_requests.h"
#include "takeover_requests.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HttpMethod verbOf(OperateMethod method) {
  switch (method) {
    case OperateMethod::kvmDelete:
      return HttpMethod::delete_;
    case OperateMethod::kvmPost:
      return HttpMethod::post;
    case OperateMethod::kvmGet:
      break;
  }
  return HttpMethod::get;
}

}  // namespace

KvmMacAdressRequest::KvmMacAdressRequest(const QString& remoteId, OperateMethod method,
                                         const QString& mac)
    : HostRequest(verbOf(method), u"/wakeup/remote-mac/"_s + segment(remoteId),
                  method == OperateMethod::kvmPost ? std::optional(QCborMap{{u"mac"_s, mac}})
                                                   : std::nullopt) {}

KvmSupportWakeUpRequest::KvmSupportWakeUpRequest(const QString& remoteId)
    : HostRequest(HttpMethod::get, u"/remotes/"_s + segment(remoteId) + u"/kvm-proxy"_s,
                  QCborMap{{u"action"_s, u"get_feature_support"_s}}) {}

KvmWakeUpByMacAddressRequest::KvmWakeUpByMacAddressRequest(const QString& remoteId,
                                                           const QString& mac)
    : HostRequest(HttpMethod::get, u"/remotes/"_s + segment(remoteId) + u"/kvm-proxy"_s,
                  QCborMap{{u"action"_s, u"trigger_wol"_s},
                           {u"mac"_s, mac},
                           {u"remote_id"_s, remoteId}}) {}

TakeoverRemotedUserInfoRequest::TakeoverRemotedUserInfoRequest(const QString& remoteId,
                                                               const QString& fastcode)
    : HostRequest(HttpMethod::get, u"/remote-channel/channels"_s,
                  QCborMap{{u"remote_id"_s, remoteId}, {u"fastcode"_s, fastcode}}) {}

namespace {

QCborMap takeoverParams(const TakeoverApiParams& params) {
  QCborMap map{{u"remote_id"_s, params.remoteId},
               {u"fastcode"_s, params.fastcode},
               {u"remote_channel"_s, true}};
  if (!params.isTerminateAll) {
    map.insert(u"client_id"_s, params.clientId);
    map.insert(u"platform"_s, params.platform);
    map.insert(u"rc_version"_s, params.version);
  }
  return map;
}

}  // namespace

TakeoverApiParams TakeoverApiParams::forHost(const VNHost& host, bool isTerminateAll) {
  const auto account = host_sources::accountSource();
  return TakeoverApiParams{host.remoteId(),
                           host.fastcode(),
                           isTerminateAll,
                           account ? account->clientId().value_or(QString()) : QString(),
                           toString(host.expressPlatform()),
                           host.version()};
}

TakeoverHttpRequest::TakeoverHttpRequest(const TakeoverApiParams& params)
    : HostRequest(HttpMethod::put, u"/channels/kill-remote"_s, takeoverParams(params)) {}

InterruptUserRemoteRequest::InterruptUserRemoteRequest(const QString& remoteId,
                                                       const QString& fastcode,
                                                       const QString& clientId)
    : HostRequest(HttpMethod::delete_, u"/remote-channel/channel"_s,
                  QCborMap{{u"remote_id"_s, integerOf(remoteId)},
                           {u"fastcode"_s, fastcode},
                           {u"client_id"_s, clientId}}) {}
