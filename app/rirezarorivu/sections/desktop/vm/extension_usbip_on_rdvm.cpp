// USB mapping of a session: the USB-over-IP server, the hand-over file the helper reads, the
// plug-in started through the local service, and the watch that turns the switch off when the
// helper process ends.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>

#include "app_localizations.h"
#include "channel_exceptions.h"
#include "l10n.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "usbip_ipc_client.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kUsbipWatchMs = 2000;
const QString kUsbipPage = u"远程电脑桌面_更多"_s;

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

}  // namespace

QJsonObject RemoteDesktopVM::_usbipStartRequest(const QString& userId) const {
  const auto record = host();
  QJsonObject request;
  // A host reached by partner ID is named by it; the others by their remote id.
  const bool byPartnerId = record && record->fcStateInfo.has_value();
  if (byPartnerId) {
    request.insert(u"fastcode"_s, record->fastcode());
  } else {
    request.insert(u"remoteid"_s, record ? record->remoteId() : QString());
  }
  request.insert(u"mac"_s, record ? record->mac() : QString());
  request.insert(u"userid"_s, userId);
  QString hostName = record ? record->name() : QString();
  if (byPartnerId) hostName = record->description().isEmpty() ? record->fastcode() : record->description();
  request.insert(u"hostname"_s, hostName);
  request.insert(u"local_fastcode"_s, RemoteDesktopVMServices::instance().localFastCode());
  request.insert(u"pluginname"_s, u"usbip"_s);
  request.insert(u"clientid"_s, record ? text(record->clientId) : QString());
  return request;
}

QCoro::Task<> RemoteDesktopVM::switchUsbipMapping(bool on) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  UsbipIpcClient& usbip = UsbipIpcClient::instance();
  const auto record = host();
  const QString hostId = record ? record->remoteId() : QString();
  services.sendDataAnalysisEvent(kUsbipPage, u"USBIP"_s, on ? u"开启"_s : u"关闭"_s);
  propertyData.isUsbMapping = on;
  _stopUsbipProcessMonitor();
  if (!on) {
    QCoro::Task<int> stopping = usbip.stopPlugin(hostId);
    co_await std::move(stopping);
    services.buildRdMenuList(*this);
    QCoro::Task<> saving = _savePropertyData();
    co_await std::move(saving);
    co_return;
  }
  bool served = false;
  QString missing;
  try {
    QCoro::Task<bool> serving = services.startUsbipServer();
    served = co_await std::move(serving);
  } catch (const vn::toolkit::PlatformException& failure) {
    VnLogger::warning(u"[extension_usbip_on_rdvm] [switchUsbipMapping] the USB/IP server did not start: "_s +
                      failure.code() + u" "_s + failure.message());
    // What this system lacks is worth more to the user than a bare "failed".
    if (failure.code() == u"usbip_module_missing"_s) missing = l10n().usbipModuleMissing(failure.message());
    if (failure.code() == u"usbip_tool_missing"_s) missing = l10n().usbipToolMissing(failure.message());
  }
  if (isDisposed) co_return;
  if (!served) {
    if (missing.isEmpty()) {
      VnLogger::warning(u"[extension_usbip_on_rdvm] [switchUsbipMapping] the USB/IP server did not start"_s);
    }
    _usbipSwitchFailed(missing);
    co_return;
  }
  QCoro::Task<QJsonObject> collecting = services.usbipHandOverValues(*this);
  const QJsonObject handOver = co_await std::move(collecting);
  if (!VnPathUtils::writeJsonToFile(handOver)) {
    VnLogger::warning(u"[extension_usbip_on_rdvm] [switchUsbipMapping] the hand-over file was not written"_s);
  }
  QCoro::Task<QVariant> asking = services.sendMessageToMain(u"getMainInfo"_s);
  const QVariant mainInfo = co_await std::move(asking);
  const QVariant userIdValue = mainInfo.toMap().value(u"userId"_s);
  const QString userId = userIdValue.isNull() ? QString() : userIdValue.toString();
  // Switched off (or the session went) while the values were collected: nothing is started.
  if (isDisposed || !propertyData.isUsbMapping) co_return;
  QCoro::Task<bool> starting = usbip.start();
  co_await std::move(starting);
  if (isDisposed || !propertyData.isUsbMapping) co_return;
  QCoro::Task<int> plugging = usbip.startPlugin(_usbipStartRequest(userId), hostId, QCoreApplication::applicationFilePath());
  const int processId = co_await std::move(plugging);
  if (isDisposed || !propertyData.isUsbMapping) co_return;
  if (processId <= 0) {
    VnLogger::warning(u"[extension_usbip_on_rdvm] [switchUsbipMapping] the plug-in answered no process: "_s +
                      QString::number(processId));
    _usbipSwitchFailed({});
    co_return;
  }
  _startUsbipProcessMonitor(processId);
  services.buildRdMenuList(*this);
  QCoro::Task<> saving = _savePropertyData();
  co_await std::move(saving);
}

void RemoteDesktopVM::_usbipSwitchFailed(const QString& why) {
  // A switch left on with nothing mapped would tell the user a lie.
  propertyData.isUsbMapping = false;
  showToast(why.isEmpty() ? l10n().remindBgpSpeedUpFailed() : why);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::_startUsbipProcessMonitor(qint64 pid) {
  _stopUsbipProcessMonitor();
  if (pid <= 0) return;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  _usbipProcessMonitorTimer = vn::toolkit::periodic(kUsbipWatchMs, [weak, pid] {
    const auto vm = weak.lock();
    if (!vm || vm->_usbipMonitorBusy) return;
    if (vm->isDisposed || !vm->propertyData.isUsbMapping) {
      vm->_stopUsbipProcessMonitor();
      return;
    }
    vm->_usbipMonitorBusy = true;
    QCoro::Task<> ticking = [](std::shared_ptr<RemoteDesktopVM> self, qint64 helper) -> QCoro::Task<> {
      bool running = true;
      try {
        QCoro::Task<bool> probing = _isProcessRunning(helper);
        running = co_await std::move(probing);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[extension_usbip_on_rdvm] [_startUsbipProcessMonitor] "_s + QString::fromUtf8(error.what()));
        running = false;
      }
      self->_usbipMonitorBusy = false;
      if (running || self->isDisposed || !self->propertyData.isUsbMapping) co_return;
      VnLogger::info(u"[extension_usbip_on_rdvm] [_startUsbipProcessMonitor] the USB/IP helper ended: "_s +
                     QString::number(helper));
      self->_stopUsbipProcessMonitor();
      self->propertyData.isUsbMapping = false;
      RemoteDesktopVMServices::instance().buildRdMenuList(*self);
      QCoro::Task<> saving = self->_savePropertyData();
      co_await std::move(saving);
    }(vm, pid);
  });
}

void RemoteDesktopVM::_stopUsbipProcessMonitor() {
  if (_usbipProcessMonitorTimer) _usbipProcessMonitorTimer->cancel();
  _usbipProcessMonitorTimer.reset();
}

QCoro::Task<bool> RemoteDesktopVM::_isProcessRunning(qint64 pid) {
  if (pid < 1) co_return false;
  // The process table of this system: a process that ended and waits to be reaped counts as gone.
  QFile status(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
  if (!status.open(QIODevice::ReadOnly)) co_return false;
  const QByteArray line = status.readAll();
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) co_return false;
  const char state = line.at(close + 2);
  co_return state != 'Z' && state != 'X';
}
