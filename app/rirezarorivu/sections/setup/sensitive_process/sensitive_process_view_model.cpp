#include "sensitive_process_view_model.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <exception>
#include <utility>
#include <variant>

#include "app_localizations.h"
#include "global.h"
#include "i_vn_rpc_listeners.h"
#include "l10n.h"
#include "rpcclient_events.h"
#include "sensitive_process_list_text.h"
#include "sensitive_process_model.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"
#include "config_rpc/security_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char16_t* kPage = u"设置_安全";

QString onOff(bool on) { return on ? u"开启"_s : u"关闭"_s; }

// The extensions a sensitive program may have; Linux executables may have none (see the picker).
const QStringList& allowedExtensions() {
  static const QStringList extensions{u"exe"_s};
  return extensions;
}

}  // namespace

class SensitiveProcessViewModel::StatusRelay final : public IVNRPCStateListener {
 public:
  explicit StatusRelay(SensitiveProcessViewModel* owner) : _owner(owner) {}
  void callbackVNRPCStateNotify(int status, const QVariantList& list) override {
    if (_owner) _owner->callbackVNRPCStateNotify(status, list);
  }

 private:
  QPointer<SensitiveProcessViewModel> _owner;
};

SensitiveProcessViewModel::SensitiveProcessViewModel(QWidget* context, VNRcConfigModel& model, QObject* parent)
    : QObject(parent), _dialogContext(context), _rcConfigModel(model), _statusRelay(std::make_shared<StatusRelay>(this)) {
  vnAddStatusListenerBack(_statusRelay);
  initConfiguration();
}

SensitiveProcessViewModel::~SensitiveProcessViewModel() { vnRemoveStatusListener(_statusRelay.get()); }

void SensitiveProcessViewModel::notify() { Q_EMIT changed(); }

const AppLocalizations& SensitiveProcessViewModel::localizations() const {
  return getLocalizations(_dialogContext ? _dialogContext.data() : Global::appContextOrNull());
}

void SensitiveProcessViewModel::initConfiguration() {
  showSensitiveProcess = _rcConfigModel.getSensitiveProcess(SensitiveConfig::show_sensitive_process);
  isAcceptCodeRemote = _rcConfigModel.getSensitiveProcess(SensitiveConfig::sensitive_process) != u"0"_s;
  isClientRunning = _rcConfigModel.getSensitiveProcess(SensitiveConfig::process_run) == u"1"_s;
  isEnabled = isClientRunning || isAcceptCodeRemote;
  initSensitiveProcessList();
  if (processList.isEmpty()) isEnabled = false;
}

void SensitiveProcessViewModel::initSensitiveProcessList() {
  const QString runText = _rcConfigModel.getSensitiveProcess(SensitiveConfig::process_run_list);
  const QString listText = _rcConfigModel.getSensitiveProcess(SensitiveConfig::sensitive_process_list);
  if (runText.isEmpty() && listText.isEmpty()) {
    processList.clear();
    return;
  }
  processList = vn::sensitive::readProcessList(listText);
  if (!_rcConfigModel.bindDevicelist()) return;
  if (runText == listText) return;
  const QStringList runNames = vn::sensitive::readProcessList(runText);
  for (const QString& name : runNames) {
    if (!processList.contains(name)) processList << name;
  }
  writeBackList();
  VnLogger::info(u"[sensitive_process_view_model] [initSensitiveProcessList] Synced process lists"_s);
}

void SensitiveProcessViewModel::writeBackList() {
  const QString text = vn::sensitive::writeProcessList(processList);
  if (_rcConfigModel.bindDevicelist()) _rcConfigModel.setSensitiveProcess(SensitiveConfig::process_run_list, text);
  _rcConfigModel.setSensitiveProcess(SensitiveConfig::sensitive_process_list, text);
}

QString SensitiveProcessViewModel::acceptCodeRuleDropdownValue() const {
  return showSensitiveProcess == u"3"_s ? u"1"_s : u"0"_s;
}

void SensitiveProcessViewModel::toggleSensitiveProcess(bool current) {
  const bool on = !current;
  isEnabled = on;
  isAcceptCodeRemote = on;
  _rcConfigModel.setSensitiveProcess(SensitiveConfig::sensitive_process, on ? u"1"_s : u"0"_s);
  SensitiveProcessServices::current().track(QString::fromUtf16(kPage), u"敏感进程检测"_s, onOff(on));
  if (!on) {
    isClientRunning = false;
    _rcConfigModel.setSensitiveProcess(SensitiveConfig::process_run, u"0"_s);
  }
  notify();
}

void SensitiveProcessViewModel::toggleAcceptCodeRemote(bool current) {
  const bool on = !current;
  isAcceptCodeRemote = on;
  _rcConfigModel.setSensitiveProcess(SensitiveConfig::sensitive_process, on ? u"1"_s : u"0"_s);
  isEnabled = isClientRunning || on;
  SensitiveProcessServices::current().track(QString::fromUtf16(kPage), u"设置敏感进程_识别码接受远控检测"_s, onOff(on));
  notify();
}

void SensitiveProcessViewModel::updateAcceptCodeRule(const QString& value) {
  const bool disconnect = value == u"1"_s;
  showSensitiveProcess = disconnect ? u"3"_s : u"2"_s;
  _rcConfigModel.setSensitiveProcess(SensitiveConfig::show_sensitive_process, showSensitiveProcess);
  SensitiveProcessServices::current().track(QString::fromUtf16(kPage),
                                            disconnect ? u"开启识别码接受远控敏感进程检测_检测并自动中断远控"_s
                                                       : u"开启识别码接受远控敏感进程检测__检测并向本机告警"_s,
                                            QString());
  notify();
  VnLogger::info(u"[sensitive_process_view_model] [updateAcceptCodeRule] Updated accept code rule to: "_s +
                 showSensitiveProcess);
}

QCoro::Task<> SensitiveProcessViewModel::toggleClientRunning(bool current) {
  const QPointer<SensitiveProcessViewModel> self(this);
  if (!current) {
    QCoro::Task<bool> checking = checkClientRunningPrerequisites();
    const bool passed = co_await std::move(checking);
    if (!passed || !self) co_return;
  }
  const bool on = !current;
  isClientRunning = on;
  _rcConfigModel.setSensitiveProcess(SensitiveConfig::process_run, on ? u"1"_s : u"0"_s);
  isEnabled = on || isAcceptCodeRemote;
  SensitiveProcessServices::current().track(QString::fromUtf16(kPage), u"设置敏感进程_客户端运行检测"_s, onOff(on));
  notify();
}

QCoro::Task<bool> SensitiveProcessViewModel::checkClientRunningPrerequisites() {
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  const AppLocalizations& texts = localizations();
  const QPointer<SensitiveProcessViewModel> self(this);
  if (!services.signedIn()) {
    QCoro::Task<bool> asking = showAlertDialog(SensitiveAlertType::sensitiveAlertLogin,
                                               texts.sensitiveProcessMemberLoginRequired());
    const bool confirmed = co_await std::move(asking);
    if (confirmed && self) SensitiveProcessServices::current().requestLogin(_dialogContext.data());
    co_return false;
  }
  if (_rcConfigModel.bindDevicelist()) co_return true;
  QCoro::Task<bool> asking = showAlertDialog(SensitiveAlertType::sensitiveAlertBind, texts.sensitiveProcessAddToDeviceList());
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) co_return false;
  QCoro::Task<bool> binding = addToRemoteDeviceList();
  const bool bound = co_await std::move(binding);
  co_return bound;
}

QCoro::Task<bool> SensitiveProcessViewModel::addToRemoteDeviceList() {
  if (isBinding) {
    VnLogger::warning(u"[sensitive_process_view_model] [addToRemoteDeviceList] Device binding already in progress"_s);
    co_return false;
  }
  isBinding = true;
  const QPointer<SensitiveProcessViewModel> self(this);
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  bool bound = false;
  try {
    QCoro::Task<std::variant<int, bool>> binding = services.bindDeviceList();
    const std::variant<int, bool> outcome = co_await std::move(binding);
    bound = std::holds_alternative<bool>(outcome) && std::get<bool>(outcome);
    if (bound) {
      VnLogger::info(u"[sensitive_process_view_model] [addToRemoteDeviceList] Successfully added to remote device list"_s);
      if (self) {
        // The bind has been made: record its success without asking the back end again.
        QCoro::Task<std::variant<int, bool>> recording = _rcConfigModel.updateBindDeviceList(true, true);
        co_await std::move(recording);
      }
    } else {
      VnLogger::error(u"[sensitive_process_view_model] [addToRemoteDeviceList] Failed to add to remote device list"_s);
      services.showAddHostFailed(outcome);
    }
  } catch (...) {
    if (self) isBinding = false;
    throw;
  }
  if (self) {
    if (_dialogContext) notify();
    isBinding = false;
  }
  co_return bound;
}

QCoro::Task<bool> SensitiveProcessViewModel::showAlertDialog(SensitiveAlertType type, QString text) {
  QCoro::Task<bool> showing = SensitiveProcessServices::current().showAlertDialog(_dialogContext.data(), type, std::move(text));
  const bool confirmed = co_await std::move(showing);
  co_return confirmed;
}

QCoro::Task<> SensitiveProcessViewModel::pickAndAddSensitiveProcess() {
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString start;
  if (environment.contains(u"USERPROFILE"_s)) {
    start = environment.value(u"USERPROFILE"_s) + u"\\Desktop"_s;
  } else if (environment.contains(u"HOME"_s) && QFileInfo(environment.value(u"HOME"_s) + u"/Desktop"_s).isDir()) {
    start = environment.value(u"HOME"_s) + u"/Desktop"_s;
  }
  const std::optional<QString> chosen = services.pickExecutable(_dialogContext.data(), start);
  if (!chosen || chosen->isEmpty()) {
    VnLogger::debug(u"[sensitive_process_view_model] [pickAndAddSensitiveProcess] User cancelled file selection"_s);
    co_return;
  }
  const QFileInfo file(*chosen);
  const QString name = file.fileName();
  const AppLocalizations& texts = localizations();
  QString refusal;
  const QString extension = file.suffix().toLower();
  if (name.toLower() == services.ownExecutableName().toLower()) {
    refusal = texts.sensitiveProcessCannotAddCurrentProcess();
  } else if (processList.contains(name)) {
    refusal = texts.sensitiveProcessAlreadyAdded();
  } else if (extension.isEmpty() ? !file.isExecutable() || file.isDir() : !allowedExtensions().contains(extension)) {
    // A name without extension is a Linux program only when the chosen file is executable.
    refusal = texts.sensitiveProcessMustBeExeFile(allowedExtensions().join(u", "_s));
  }
  if (!refusal.isEmpty()) {
    QCoro::Task<bool> telling = showAlertDialog(SensitiveAlertType::sensitiveAlertOk, refusal);
    co_await std::move(telling);
    co_return;
  }
  addSensitiveProcess(name);
  VnLogger::info(u"[sensitive_process_view_model] [pickAndAddSensitiveProcess] Successfully added process: "_s + name);
}

void SensitiveProcessViewModel::addSensitiveProcess(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    VnLogger::warning(u"[sensitive_process_view_model] [addSensitiveProcess] Attempted to add empty process name"_s);
    return;
  }
  processList << trimmed;
  writeBackList();
  notify();
}

void SensitiveProcessViewModel::deleteSensitiveProcess(const QString& name) {
  if (!processList.removeOne(name)) return;
  writeBackList();
  notify();
  VnLogger::info(u"[sensitive_process_view_model] [deleteSensitiveProcess] Removed process: "_s + name);
}

void SensitiveProcessViewModel::clearSensitiveProcessList() {
  if (processList.isEmpty()) return;
  processList.clear();
  writeBackList();
  notify();
  VnLogger::info(u"[sensitive_process_view_model] [clearSensitiveProcessList] Cleared all processes"_s);
}

void SensitiveProcessViewModel::callbackVNRPCStateNotify(int status, const QVariantList& list) {
  if (status != 1 || list.size() <= 2) return;
  const QString remoteId = SensitiveProcessServices::current().remoteId();
  const bool hasRemoteId = SensitiveProcessModel::isValidId(remoteId);
  if ((list.at(2).toString() == u"1"_s) != hasRemoteId) return;
  initConfiguration();
  notify();
}
