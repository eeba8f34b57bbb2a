/*
 * Decides which services object the casting view model talks to, and implements the default one on
 * top of the shared account, host, service client and casting managers. Callers fetch the object
 * through instance(), which prefers an installed replacement. Identity lookups try the service's
 * sign-in information first and fall back to the host record. Renewing the code address is the one
 * flow with several steps: it reads the configured ID, requests an address and hands the answer to
 * the service client.
 */
#include "projection_services.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "extension_express_on_vn_host.h"
#include "pexa_path_define.h"
#include "service_config_file.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_projection_mgr.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The static lives inside a function, so it is built on first use and does not depend on the order
// in which other globals are initialised. It stays null until something is installed.
std::shared_ptr<ProjectionServices>& installed() {
  static std::shared_ptr<ProjectionServices> services;
  return services;
}

// Both an empty text and "-1" count as not set.
bool isSet(const QString& text) { return !text.isEmpty() && text != u"-1"_s; }

}  // namespace

// The reference stays valid only while its object is owned: installing another one drops this
// holder's share, so do not swap services while a coroutine still uses the old reference.
// Installing null brings the defaults back.
ProjectionServices& ProjectionServices::instance() {
  static ProjectionServices defaults;
  return installed() ? *installed() : defaults;
}

void ProjectionServices::install(std::shared_ptr<ProjectionServices> services) { installed() = std::move(services); }

bool ProjectionServices::isServiceConnected() { return VNRpcclientMgr::share().isConnect(); }

std::pair<QString, QString> ProjectionServices::localFastcodeAndRemoteId() {
  // Both values must be set, so the pair comes from a single source. With fastcode "123" and
  // remoteid "-1", both are taken from the host record.
  if (const auto& info = VNAccountMgr::share().rpcLoginInfo(); info && isSet(info->fastcode) && isSet(info->remoteid)) {
    return {info->fastcode, info->remoteid};
  }
  const std::shared_ptr<VNHost>& self = VNHostMgr::share().selfHost();
  if (!self) return {};
  return {self->fastcode(), self->remoteId()};
}

QString ProjectionServices::localFastcode() {
  // Only the fastcode matters here: with "123" and a remoteid of "-1" this returns "123", whereas
  // localFastcodeAndRemoteId() would turn to the host record.
  if (const auto& info = VNAccountMgr::share().rpcLoginInfo(); info && isSet(info->fastcode)) return info->fastcode;
  const std::shared_ptr<VNHost>& self = VNHostMgr::share().selfHost();
  return self ? self->fastcode() : QString();
}

QString ProjectionServices::localHostName() {
  const std::shared_ptr<VNHost>& self = VNHostMgr::share().selfHost();
  return self ? self->name() : QString();
}

QString ProjectionServices::accountName() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return account ? account->name() : QString();
}

QCoro::Task<bool> ProjectionServices::refreshProCodeRemoteAddr() {
  const QString fastcode = getConfigFromService(u"fastcode"_s, u"base"_s, QString());
  // Without a configured fastcode there is nothing to renew, which counts as success and sends no
  // request.
  if (fastcode.isEmpty()) co_return true;
  std::shared_ptr<VNHost> self = VNHostMgr::share().selfHost();
  if (!self) co_return false;
  auto asking = ExtensionExpressOnVNHost::projectionRemoteAddr(
      self,
      [](RemoteAddrInfo addr, QString) -> QCoro::Task<std::optional<ExpressError>> {
        // An answer without a server part still reaches the service client, with empty addresses
        // and "0" as the new-server flag.
        const QString remote = addr.server ? addr.server->addr : QString();
        const QString serverIp = addr.server ? addr.server->serverIp : QString();
        const QString newServer = addr.server && addr.server->addrNew ? u"1"_s : u"0"_s;
        VNRpcclientMgr::share().refreshProjectionCode(remote, serverIp, QString(), newServer);
        // No error from the callback: passing the address on is not checked for failure.
        co_return std::nullopt;
      },
      fastcode);
  const std::optional<ExpressError> failure = co_await std::move(asking);
  co_return !failure.has_value();
}

QCoro::Task<std::optional<MirrorCastCode>> ProjectionServices::getProjectionCode(QString localFastcode,
                                                                                 QString remoteId) {
  return VNProjectionMgr::share().getProjectionCode(std::move(localFastcode), std::move(remoteId));
}

QCoro::Task<std::optional<MirrorCastCode>> ProjectionServices::triggerProjectionCode(QString account, QString castCode,
                                                                                     QString fastcode,
                                                                                     std::optional<QString> fastcodepwd,
                                                                                     QString remoteName) {
  return VNProjectionMgr::share().triggerProjectionCode(std::move(account), std::move(castCode), std::move(fastcode),
                                                        std::move(fastcodepwd), std::move(remoteName));
}

bool ProjectionServices::setClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  // Reading the text back confirms the copy, since setText() itself reports nothing.
  return clipboard->text() == text;
}

QString ProjectionServices::qrCodeFilePath() { return PPathDefine::getScreenQRCodePath(); }
