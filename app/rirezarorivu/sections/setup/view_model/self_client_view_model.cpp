#include "self_client_view_model.h"

#include <QtCore/QPointer>

#include <utility>

#include "account_mgr_listeners.h"
#include "extension_detail_on_vn_host.h"
#include "host_data_source.h"
#include "host_detail_view_model_extension.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

// The managers hold their listeners weakly; this forwarder lives with the view model and goes
// quiet once it is disposed.
class SelfClientViewModel::Listener final : public IHostMgrListener,
                                            public IVnrcLoginInfoListener,
                                            public IAccountMgrStateListener {
 public:
  explicit Listener(SelfClientViewModel* owner) : _owner(owner) {}

  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (_owner) _owner->hostMgrHostDetailDidChanged(host);
  }
  void callbackVnrcLoginInfoModify(const VnrcLoginInfo& info) override {
    if (!_owner) return;
    QCoro::Task<> task = _owner->callbackVnrcLoginInfoModify(info);
    QCoro::connect(std::move(task), _owner.data(), [] {});
  }
  void accountMgrStateModify(LoginState state) override {
    if (_owner) _owner->accountMgrStateModify(state);
  }

  QPointer<SelfClientViewModel> _owner;
};

QString SelfClientViewModel::noFastcode() { return u"••• ••• •••"_s; }

SelfClientViewModel::SelfClientViewModel(VNHostMgr* hostMgr, Services services, QObject* parent)
    : QObject(parent), _hostMgr(hostMgr != nullptr ? hostMgr : &VNHostMgr::share()), _services(std::move(services)) {
  if (!_services.loadDetail) {
    _services.loadDetail = [](std::shared_ptr<VNHost> host) -> QCoro::Task<> {
      QCoro::Task<QList<bool>> loading = ExtensionDetailOnVNHost::loadDetail(std::move(host));
      co_await std::move(loading);
    };
  }
  if (!_services.updateNameOrDesc) _services.updateNameOrDesc = &ExtensionDetailOnVNHost::updateNameOrDesc;
  if (!_services.deviceName) _services.deviceName = &VnClientUtils::getDeviceName;
  if (!_services.isLoginSuccess) _services.isLoginSuccess = [] { return VNAccountMgr::share().isLoginSuccess(); };
  _listener = std::make_shared<Listener>(this);
  _hostMgr->addWeakListener(_listener);
  VNAccountMgr::share().addVnrcLoginInfoWeakListener(_listener);
  VNAccountMgr::share().addWeakListener(_listener);
  // The service told its sign-in information before this page opened: start from it.
  if (const std::optional<VnrcLoginInfo>& known = VNAccountMgr::share().rpcLoginInfo()) {
    QCoro::Task<> task = callbackVnrcLoginInfoModify(*known);
    QCoro::connect(std::move(task), this, [] {});
  }
}

SelfClientViewModel::~SelfClientViewModel() { dispose(); }

void SelfClientViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  _refreshTimer.reset();
  _listener->_owner = nullptr;
  _hostMgr->removeListener(_listener);
  VNAccountMgr::share().removeVnrcLoginInfoListener(_listener);
  VNAccountMgr::share().removeWeakListener(_listener);
}

std::shared_ptr<VNHost> SelfClientViewModel::localHost() const { return _hostMgr->selfHost(); }

QString SelfClientViewModel::fastcode() const {
  const auto host = localHost();
  const QString code = host ? host->fastcode() : QString();
  return code.isEmpty() ? noFastcode() : code;
}

QString SelfClientViewModel::showFastcode() const {
  const auto host = localHost();
  if (!host || host->fastcode().isEmpty()) return noFastcode();
  return VNHostViewModelExtension::showFastcode(*host);
}

QString SelfClientViewModel::hostName() const {
  const auto host = localHost();
  return host ? host->name() : QString();
}

QString SelfClientViewModel::showHostName() const {
  const QString name = hostName();
  return name.isEmpty() ? u"-"_s : name;
}

QString SelfClientViewModel::hostDesc() const {
  const auto host = localHost();
  return host ? host->description() : QString();
}

QString SelfClientViewModel::showHostDesc() const {
  const QString desc = hostDesc();
  return desc.isEmpty() ? u"-"_s : desc;
}

HostDetailItems SelfClientViewModel::detailList() const {
  const auto host = localHost();
  return host ? HostDetailViewModelExtension::getDetailBottomList(*host) : HostDetailItems();
}

bool SelfClientViewModel::isBoundRemoteId(const QString& remoteId) {
  return !remoteId.isEmpty() && remoteId != u"-1"_s;
}

QCoro::Task<> SelfClientViewModel::callbackVnrcLoginInfoModify(VnrcLoginInfo info) {
  QPointer<SelfClientViewModel> self(this);
  const bool bound = isBoundRemoteId(info.remoteid);
  if (!bound) {
    QCoro::Task<QString> naming = _services.deviceName();
    QString name = co_await std::move(naming);
    if (!self || _disposed) co_return;
    info.hostname = std::move(name);
    info.hostdesc = QString();
  }
  _hostMgr->updateLocalHostByVnrcLoginInfo(info);
  if (bound && _services.isLoginSuccess()) scheduleRefreshLocalHostDetail();
  notify();
}

void SelfClientViewModel::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (!host || !_hostMgr->isLocalHost(host->remoteId())) return;
  const auto local = localHost();
  if (local && local != host) ExtensionDetailOnVNHost::updateDetail(local, host->description(), host->name());
  notify();
}

void SelfClientViewModel::accountMgrStateModify(LoginState state) {
  if (state == LoginState::success) scheduleRefreshLocalHostDetail();
}

QCoro::Task<bool> SelfClientViewModel::updateNameOrDesc(std::optional<QString> name, std::optional<QString> desc) {
  std::shared_ptr<VNHost> host = localHost();
  if (!host) co_return false;
  QCoro::Task<bool> saving = _services.updateNameOrDesc(std::move(host), std::move(name), std::move(desc));
  const bool saved = co_await std::move(saving);
  co_return saved;
}

void SelfClientViewModel::scheduleRefreshLocalHostDetail() {
  if (_disposed) return;
  _refreshTimer = vn::toolkit::singleShot(kDebounceMs, [self = QPointer<SelfClientViewModel>(this)] {
    if (!self || self->_disposed || self->_refreshing || !self->shouldRefreshLocalHostDetailNow()) return;
    QCoro::Task<> task = self->refreshLocalHostDetail();
    QCoro::connect(std::move(task), self.data(), [] {});
  });
}

bool SelfClientViewModel::shouldRefreshLocalHostDetailNow() const {
  const auto host = localHost();
  if (!host || !isBoundRemoteId(host->remoteId())) return false;
  return !_lastRefreshMs || vn::toolkit::monotonicMs() - *_lastRefreshMs >= kMinRefreshGapMs;
}

QCoro::Task<> SelfClientViewModel::refreshLocalHostDetail() {
  QPointer<SelfClientViewModel> self(this);
  _refreshing = true;
  _lastRefreshMs = vn::toolkit::monotonicMs();
  try {
    QCoro::Task<> loading = _services.loadDetail(localHost());
    co_await std::move(loading);
  } catch (...) {
    // The page keeps the values it has.
  }
  if (!self) co_return;
  _refreshing = false;
  notify();
}

void SelfClientViewModel::notify() {
  if (!_disposed) Q_EMIT changed();
}
