#include "config_rpc/domain_access_config_rpc.h"

#include <exception>

#include "config_rpc/delete_share_url_request.h"
#include "config_rpc/service_config_port.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCommon = u"Common"_s;

struct DomainAccessSeams {
  DomainAccessConfigRpc::LoginInfoSource login;
  DomainAccessConfigRpc::RequestSender sender;
  DomainAccessConfigRpc::VersionSource version;
};

DomainAccessSeams& domainSeams() {
  static DomainAccessSeams seams;
  return seams;
}

QString domainFlag(bool on) { return on ? u"1"_s : u"0"_s; }
QString domainBoolText(bool on) { return on ? u"true"_s : u"false"_s; }

void synchronise() {
  IServiceConfigPort& port = serviceConfigPort();
  if (port.isConnected()) {
    port.applyGroup(-1);
  }
}

std::optional<VnrcLoginInfo> loginInfo() {
  if (const auto& source = domainSeams().login) {
    return source();
  }
  return VNRpcclientMgr::share().getRpcLoginInfo();
}

QCoro::Task<> sendRequest(std::shared_ptr<BaseRequest> request) {
  if (const auto& sender = domainSeams().sender) {
    auto send = sender(std::move(request));
    co_await send;
    co_return;
  }
  auto fire = VNHttp::share().fire(std::move(request));
  co_await fire;
}

QString errorText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PHttpError& error) {
    // Code and message only: the request's query carries the host's login password.
    return u"code "_s + QString::number(error.code) + u", "_s + error.message;
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
  }
  return u"unknown error"_s;
}

}  // namespace

DomainAccessConfig DomainAccessConfigRpc::getDomainAccessConfig() {
  IServiceConfigPort& port = serviceConfigPort();
  DomainAccessConfig config;
  config.isopen = port.read(u"openshareurl"_s, kCommon, u"0"_s) == u"1"_s;
  config.isbuy = port.read(u"buyshareurl"_s, kCommon, u"0"_s) == u"1"_s;
  config.domain = port.read(u"shareurl"_s, kCommon, {});
  VnLogger::info(u"[domain_access_config_rpc] [getDomainAccessConfig] isOpen="_s +
                 domainBoolText(config.isopen) + u", isBuy="_s + domainBoolText(config.isbuy) +
                 u", hasDomain="_s + domainBoolText(config.hasDomain()));
  return config;
}

void DomainAccessConfigRpc::saveDomainAccessConfig(const DomainAccessConfig& config) {
  VnLogger::info(u"[domain_access_config_rpc] [saveDomainAccessConfig] isOpen="_s +
                 domainBoolText(config.isopen) + u", isBuy="_s + domainBoolText(config.isbuy) +
                 u", shareUrl="_s + config.domain);
  IServiceConfigPort& port = serviceConfigPort();
  port.write(u"openshareurl"_s, kCommon, domainFlag(config.isopen));
  port.write(u"buyshareurl"_s, kCommon, domainFlag(config.isbuy));
  port.write(u"shareurl"_s, kCommon, config.domain);
  synchronise();
}

void DomainAccessConfigRpc::clearDomainAccessConfig() {
  VnLogger::info(
      u"[domain_access_config_rpc] [clearDomainAccessConfig] Clearing domain access config"_s);
  IServiceConfigPort& port = serviceConfigPort();
  port.write(u"openshareurl"_s, kCommon, {});
  port.write(u"buyshareurl"_s, kCommon, {});
  port.write(u"shareurl"_s, kCommon, {});
}

QCoro::Task<> DomainAccessConfigRpc::closeDomainAccess() {
  VnLogger::info(
      u"[domain_access_config_rpc] [closeDomainAccess] Starting close domain access flow"_s);
  clearDomainAccessConfig();
  const std::optional<VnrcLoginInfo> info = loginInfo();
  if (!info) {
    VnLogger::warning(
        u"[domain_access_config_rpc] [closeDomainAccess] No login info, skip server delete"_s);
    synchronise();
    co_return;
  }
  if (info->license.isEmpty() || info->licensepwd.isEmpty() || info->remoteid.isEmpty() ||
      info->remoteid == u"-1"_s) {
    VnLogger::warning(
        u"[domain_access_config_rpc] [closeDomainAccess] Invalid login info, skip server delete"_s);
    synchronise();
    co_return;
  }
  VnLogger::info(
      u"[domain_access_config_rpc] [closeDomainAccess] Requesting server to delete share url"_s);
  const QString version = domainSeams().version ? domainSeams().version() : QString();
  auto request = std::make_shared<DeleteShareUrlRequest>(info->license, info->licensepwd,
                                                         version, info->remoteid);
  std::exception_ptr failure;
  try {
    auto send = sendRequest(request);
    co_await send;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::warning(
        u"[domain_access_config_rpc] [closeDomainAccess] Server delete share url failed: "_s +
        errorText(failure));
  } else {
    VnLogger::info(
        u"[domain_access_config_rpc] [closeDomainAccess] Server delete share url success"_s);
  }
  synchronise();
  VnLogger::info(
      u"[domain_access_config_rpc] [closeDomainAccess] Close domain access flow completed"_s);
}

void DomainAccessConfigRpc::setLoginInfoSource(LoginInfoSource source) {
  domainSeams().login = std::move(source);
}
void DomainAccessConfigRpc::setRequestSender(RequestSender sender) {
  domainSeams().sender = std::move(sender);
}
void DomainAccessConfigRpc::setVersionSource(VersionSource source) {
  domainSeams().version = std::move(source);
}
