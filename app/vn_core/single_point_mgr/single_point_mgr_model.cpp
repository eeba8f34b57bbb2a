#include "single_point_mgr_model.h"

#include "cloud_storage_process.h"
#include "cloud_storage_process_manager.h"
#include "remote_device_mgr.h"
#include "service_config_file.h"
#include "time_source.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString flagText(bool value) { return value ? u"true"_s : u"false"_s; }

SinglePointModelServices defaults() {
  SinglePointModelServices services;
  services.clientId = [] { return VNAccountMgr::share().clientId().value_or(QString()); };
  services.hasPluginConnectWindow = []() -> QCoro::Task<bool> { co_return false; };
  services.abortChannel = [] {
    VnLogger::warning(u"[single_point_model] [abortChannel] no window layer installed"_s);
  };
  services.showVerificationPage = [](QWidget*) -> QCoro::Task<bool> {
    VnLogger::warning(u"[single_point_model] [showVerificationPage] no verification page installed"_s);
    co_return false;
  };
  services.closeCloudDisk = [](QString key) -> QCoro::Task<bool> {
    std::shared_ptr<CloudStorageProcess> process = CloudStorageProcessManager::instance().getProcess(key);
    const bool open = process->isOpen;
    if (open) {
      process->disconnectWebDav();
      process->sendCloudDiskStatus();
      process->stopRcCloneProc();
      co_await process->uploadCloudStorageStatus(false);
    }
    co_return open;
  };
  services.setConfigToService = [](QString key, QString section, QString value) {
    ::setConfigToService(key, section, value);
  };
  return services;
}

}  // namespace

SinglePointModelServices& SinglePointModelServices::get() {
  static SinglePointModelServices services = defaults();
  return services;
}

void SinglePointModelServices::reset() { get() = defaults(); }

// The manager holds its listeners weakly; the model owns this one.
class SinglePointMgrModel::Listener final : public ISinglePointMgrListener {
 public:
  explicit Listener(SinglePointMgrModel* model) : _model(model) {}
  void singlePointMgrStatusDidChanged() override {
    if (_model) _model->singlePointMgrStatusDidChanged();
  }

 private:
  QPointer<SinglePointMgrModel> _model;
};

SinglePointMgrModel::SinglePointMgrModel(QObject* parent)
    : QObject(parent), _listener(std::make_shared<Listener>(this)) {
  VNSinglePointMgr::share().addListener(_listener);
  QPointer<SinglePointMgrModel> self(this);
  RemoteDeviceMgr::share().attachRemoteManagerChange(
      [self](const RemoteListSwitchMessage& message) {
        if (self) self->handleSwitch(message);
      },
      [self](const RemoteListSwitchMessage& message) {
        if (self) self->handleGrant(message);
      });
}

SinglePointMgrModel::~SinglePointMgrModel() { dispose(); }

void SinglePointMgrModel::setIsOpen(bool value) {
  _isOpen = value;
  Q_EMIT changed();
}

void SinglePointMgrModel::setIsOpenDelay() {
  std::erase_if(_delays, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  QPointer<SinglePointMgrModel> self(this);
  _delays.push_back(vn::toolkit::singleShot(VNSinglePointMgr::kNotifyDelayMs, [self] {
    if (self) self->setIsOpen(true);
  }));
}

void SinglePointMgrModel::setShowGrantview(bool value, int index) {
  _showGrantview = value;
  _grantViewIndex = index;
  Q_EMIT changed();
}

QCoro::Task<bool> SinglePointMgrModel::singleStatusConnectCheck(QWidget* context, std::function<void()> callback,
                                                                bool apiRequest) {
  Q_UNUSED(apiRequest);
  QPointer<QWidget> page(context);
  QPointer<SinglePointMgrModel> self(this);
  const QString clientId = SinglePointModelServices::get().clientId();
  co_await VNSinglePointMgr::share().getSinglePointStatus(clientId);
  if (!self) co_return false;
  if (_isOpen || page.isNull()) {
    if (callback) callback();
    co_return true;
  }
  const bool claimed = co_await _processGrantedStatus(page);
  if (claimed && callback) callback();
  co_return claimed;
}

QCoro::Task<bool> SinglePointMgrModel::_processGrantedStatus(QPointer<QWidget> context) {
  QPointer<SinglePointMgrModel> self(this);
  const QString clientId = SinglePointModelServices::get().clientId();
  const int result = co_await VNSinglePointMgr::share().setSinglePointStatus(clientId);
  if (!self || context.isNull()) co_return false;
  if (result == 0) {
    setIsOpenDelay();
    co_return true;
  }
  if (result != 1) co_return false;
  _isShowingDialog = true;
  const bool verified = co_await SinglePointModelServices::get().showVerificationPage(context.data());
  if (!self) co_return false;
  _isShowingDialog = false;
  if (!verified) co_return false;
  // The switch itself follows the push for this client.
  co_await VNSinglePointMgr::share().setSinglePointStatus(clientId);
  co_return true;
}

void SinglePointMgrModel::singlePointMgrStatusDidChanged() { _updateModelFromSingleStatus(); }

void SinglePointMgrModel::_updateModelFromSingleStatus() {
  const std::optional<VNSinglePointStatus>& status = VNSinglePointMgr::share().status();
  _isOpen = status ? status->isOpen : true;
  Q_EMIT changed();
  _pcName = status ? status->nowPcName : QString();
  // Once more for each of the grant flag and the three counts.
  for (int i = 0; i < 4; ++i) Q_EMIT changed();
}

void SinglePointMgrModel::reset() {
  _isOpen = true;
  _pcName.clear();
  _showGrantview = false;
}

void SinglePointMgrModel::dispose() {
  if (_listener) VNSinglePointMgr::share().removeListener(_listener);
  _listener.reset();
}

void SinglePointMgrModel::handleSwitch(const RemoteListSwitchMessage& message) {
  const QString pushed = QString::fromStdString(message.clientid());
  const QString current = SinglePointModelServices::get().clientId();
  VnLogger::info(u"[single_point_model] [VNSinglePointMgr] recv single open message switch: "_s + pushed +
                 u", current: "_s + current + u", remoteOpen:"_s + flagText(message.isopen()) + u" open: "_s +
                 flagText(_isOpen));
  if (pushed == current) {
    setIsOpenDelay();
    return;
  }
  if (!_isOpen) return;
  setIsOpen(false);
  forceAbortChannel();
  cloudStorageProcess();
}

void SinglePointMgrModel::handleGrant(const RemoteListSwitchMessage& message) {
  if (QString::fromStdString(message.clientid()) != SinglePointModelServices::get().clientId()) return;
  if (_isOpen && !message.isgrant()) forceAbortChannel();
  setIsOpen(message.isopen());
  std::optional<VNSinglePointStatus>& status = VNSinglePointMgr::share().mutableStatus();
  if (status) {
    status->isOpen = message.isopen();
    status->isGrant = message.ingrant();
    status->grantClient = message.clienttotal();
    status->grantTotal = message.grantclient();
    status->grantQuantity = message.grantquantity();
  }
  const auto number = [&status](qint64 value) { return status ? QString::number(value) : QString(); };
  VnLogger::info(u"[single_point_model] [VNSinglePointMgr]:isopen="_s + (status ? flagText(status->isOpen) : QString()) +
                 u" isGrant="_s + (status ? flagText(status->isGrant) : QString()) + u", grantClient="_s +
                 number(status ? status->grantClient : 0) + u", grantTotal="_s + number(status ? status->grantTotal : 0) +
                 u", grantQuantity="_s + number(status ? status->grantQuantity : 0));
}

void SinglePointMgrModel::forceAbortChannel() { _forceAbortChannel(); }

QCoro::Task<> SinglePointMgrModel::_forceAbortChannel() {
  const bool open = co_await SinglePointModelServices::get().hasPluginConnectWindow();
  if (!open) co_return;
  VnLogger::info(u"[single_point_model] [forceAbortChannel] recv single open message abort channel"_s);
  SinglePointModelServices::get().abortChannel();
}

void SinglePointMgrModel::cloudStorageProcess() { _cloudStorageProcess(); }

QCoro::Task<> SinglePointMgrModel::_cloudStorageProcess() {
  SinglePointModelServices& services = SinglePointModelServices::get();
  bool open = false;
  try {
    open = co_await services.closeCloudDisk(u"remote"_s + services.clientId());
  } catch (const std::exception& error) {
    VnLogger::warning(u"[single_point_model] [cloudStorageProcess] "_s + QString::fromUtf8(error.what()));
  }
  VnLogger::info(u"[single_point_model] [cloudStorageProcess] mutual kickout upload cloud status:open:"_s +
                 flagText(open));
  SinglePointModelServices::get().setConfigToService(u"local_cloud_disk"_s, u"base"_s, u"0"_s);
}
