// The mobile-grant gate before a session to a phone or tablet, and the grant counters.

#include "app_localizations.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "l10n.h"
#include "mobile_grant_alerts.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const auto kGrantPage = u"导航_设备"_s;
const auto kGrantAction = u"远程移动设备授权弹窗"_s;
}  // namespace

QCoro::Task<bool> HostManagerVm::checkMobileGrant(std::shared_ptr<VNHost> host, QPointer<QWidget> context,
                                                  GrantRetry retry, PluginType type) {
  HostListServices& services = HostListServices::instance();
  if (!host || !services.isMobile(host)) co_return true;
  if (host->isMobGranted.value_or(false) || type == PluginType::desktopWatch) co_return true;
  if (!services.needMobGrant() || !services.isPersonalAccount()) co_return true;

  const AppLocalizations& texts = l10n();
  if (!services.pushChannelConnected()) {
    auto showing = services.showLockedAlert(context.data(), [&texts](std::function<void()> pop) {
      return MobileGrantAlerts::notConnectedOptions(texts, std::move(pop));
    });
    co_await std::move(showing);
    co_return false;
  }

  services.track(kGrantPage, kGrantAction, QString());
  const qint64 total = getMobRemoteGrantTotalRemote();
  QPointer<HostManagerVm> self(this);
  auto asking = services.showLockedAlert(context.data(), [&texts, total, self, host, retry, context](std::function<void()> pop) {
    auto cancel = [pop] {
      HostListServices::instance().track(kGrantPage, kGrantAction, u"取消"_s);
      pop();
    };
    auto sure = [pop, self, host, retry, context] {
      HostListServices::instance().track(kGrantPage, kGrantAction, u"确定"_s);
      [](std::function<void()> pop, QPointer<HostManagerVm> self, std::shared_ptr<VNHost> host, GrantRetry retry,
         QPointer<QWidget> context) -> QCoro::Task<> {
        bool granted = false;
        if (self) {
          auto granting = self->addMobRemoteGrant(host->remoteId());
          granted = co_await std::move(granting);
        }
        pop();
        const AppLocalizations& texts = l10n();
        if (granted) {
          HostListServices::instance().toast(context.data(), texts.addGrantSuccess());
          if (retry) retry(host);
        } else {
          HostListServices::instance().toast(context.data(), texts.addGrantFaild());
        }
      }(pop, self, host, retry, context);
    };
    return MobileGrantAlerts::grantOptions(texts, total, std::move(cancel), std::move(sure));
  });
  co_await std::move(asking);
  co_return false;
}

QCoro::Task<bool> HostManagerVm::addMobRemoteGrant(QString remoteId) {
  auto granting = _hostMgr.addMobRemoteGrant(std::move(remoteId));
  const bool result = co_await std::move(granting);
  updateShowHostList();
  co_return result;
}

QCoro::Task<bool> HostManagerVm::delMobRemoteGrant(QString remoteId) {
  auto withdrawing = _hostMgr.delMobRemoteGrant(std::move(remoteId));
  const bool result = co_await std::move(withdrawing);
  updateShowHostList();
  co_return result;
}

qint64 HostManagerVm::getMobRemoteGrantCount() const { return _hostMgr.grantCount(); }

qint64 HostManagerVm::getMobRemoteGrantRemote() const { return _hostMgr.grantRemote(); }

qint64 HostManagerVm::getMobRemoteGrantTotalRemote() const { return _hostMgr.grantTotalRemote(); }
