/*
 * Keeps the product entry of one host current: a base wrapper owns the entry widget and swaps it,
 * while two subclasses pick the indicator and decide what the host is asked. The wrapper registers
 * a listener with the host manager when constructed and removes it when destroyed. A detail change
 * with the same remote id leads to rebuild(), which resolves the record, derives the indicator and
 * calls the builder. Syncing is separate from building and does not wait for an answer.
 */
#include "pexa_entry_sync_wrapper.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "fnc_view_model.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

// Held weakly by the cache; forwards to the wrapper while it exists.
class PexaEntrySyncWrapper::Listener final : public IHostMgrListener {
 public:
  explicit Listener(PexaEntrySyncWrapper* wrapper) : _wrapper(wrapper) {}
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (_wrapper) _wrapper->hostMgrHostDetailDidChanged(host);
  }

 private:
  QPointer<PexaEntrySyncWrapper> _wrapper;
};

PexaEntrySyncWrapper::PexaEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr,
                                           QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _builder(std::move(builder)),
      _hostMgr(hostMgr != nullptr ? hostMgr : &VNHostMgr::share()),
      _listener(std::make_shared<Listener>(this)),
      _layout(new QVBoxLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  // Nothing is built here: indicatorOf() is pure virtual and cannot be reached until the subclass
  // part exists, so each subclass constructor calls rebuild() itself.
  _hostMgr->addWeakListener(_listener);
}

PexaEntrySyncWrapper::~PexaEntrySyncWrapper() { _hostMgr->removeListener(_listener); }

void PexaEntrySyncWrapper::scheduleFirstSync() {
  // The wrapper is the timer's context, so the call is dropped if the wrapper dies first. _host is
  // read when the timer fires, not when it is set.
  QTimer::singleShot(0, this, [this] { syncHost(_host); });
}

void PexaEntrySyncWrapper::setHost(std::shared_ptr<VNHost> host) {
  // A null on either side counts as another host. The same id skips the sync but still swaps the
  // record and rebuilds.
  const bool other = !_host || !host || _host->remoteId() != host->remoteId();
  _host = std::move(host);
  if (other) syncHost(_host);
  rebuild();
}

std::shared_ptr<VNHost> PexaEntrySyncWrapper::_resolveHost() const {
  if (!_host) return nullptr;
  const QString id = _host->remoteId();
  if (auto cached = _hostMgr->hostGroupGetHost(id)) return cached;
  if (_hostMgr->isLocalHost(id)) {
    if (auto self = _hostMgr->selfClientHost()) return self;
  }
  return _host;
}

void PexaEntrySyncWrapper::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (host && _host && host->remoteId() == _host->remoteId()) rebuild();
}

void PexaEntrySyncWrapper::rebuild() {
  const std::shared_ptr<VNHost> host = _resolveHost();
  const PexaPluginUiIndicator indicator = host ? indicatorOf(*host) : PexaPluginUiIndicator::off;
  QWidget* next = _builder ? _builder(this, indicator) : nullptr;
  if (_entry != nullptr) {
    _layout->removeWidget(_entry);
    _entry->hide();
    // Deletion waits for the event loop, so a rebuild set off from inside the old entry's own
    // handler does not destroy it while that handler runs.
    _entry->deleteLater();
  }
  _entry = next;
  if (_entry != nullptr) {
    _layout->addWidget(_entry);
    _entry->show();
  }
}

QflEntrySyncWrapper::QflEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr,
                                         QWidget* parent)
    : PexaEntrySyncWrapper(std::move(host), std::move(builder), hostMgr, parent) {
  setObjectName(u"QflEntrySyncWrapper"_s);
  rebuild();
}

PexaPluginUiIndicator QflEntrySyncWrapper::indicatorOf(const VNHost& host) const {
  return PexaPluginUiIndicatorHelper::ofQfl(host);
}

FncEntrySyncWrapper::FncEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr,
                                         Sync sync, QWidget* parent)
    : PexaEntrySyncWrapper(std::move(host), std::move(builder), hostMgr, parent), _sync(std::move(sync)) {
  setObjectName(u"FncEntrySyncWrapper"_s);
  if (!_sync) {
    _sync = [](QString remoteId, bool isSelfClient) {
      return FncViewModel::share().syncFromRemote(std::move(remoteId), isSelfClient);
    };
  }
  rebuild();
  scheduleFirstSync();
}

PexaPluginUiIndicator FncEntrySyncWrapper::indicatorOf(const VNHost& host) const {
  return PexaPluginUiIndicatorHelper::ofFnc(host);
}

void FncEntrySyncWrapper::syncHost(const std::shared_ptr<VNHost>& host) {
  // setHost() passes a null host on to here.
  if (!host) return;
  // The sync never fails; its task runs on by itself.
  _sync(host->remoteId(), host->isSelfClient());
}
