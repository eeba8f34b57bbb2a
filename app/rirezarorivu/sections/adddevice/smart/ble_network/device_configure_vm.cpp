/*
 * Holds the state behind the Wi-Fi configuration page and tells the page about changes through
 * signals. Construction starts a details load, which ends with empty details and clears the
 * loading flag. A time-out turns the status to failed and opens the error dialog, whose buttons
 * either pop the page or call returnToForm() to go back to the form. Coroutines and dialog
 * callbacks can outlive the object, so those that touch it hold a QPointer and test it first.
 */
#include "device_configure_vm.h"

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <optional>
#include <stdexcept>

#include "base_request.h"
#include "bt_device_manager.h"
#include "configure_error_dialog.h"
#include "global.h"
#include "install_settings.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "pexa_map.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "smart_add_services.h"
#include "smart_plug_bind_requests.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The Wi-Fi network a device would join: the app has no source of these details.
struct _WifiInfo {
  QString ssid;
  QString password;
  bool wifiFlag = false;
};

// Yields no details after awaiting a zero-length sleep. Where that await suspends, loadWifiInfo()
// resumes after the constructor has returned, when slots can already be connected.
QCoro::Task<std::optional<_WifiInfo>> loadWifiDetails() {
  QCoro::Task<> turn = vn::toolkit::sleepFor(0);
  co_await std::move(turn);
  co_return std::nullopt;
}

}  // namespace

QString toString(DeviceConfigureStatus value) {
  static const char* const names[] = {"none", "connecting", "failed", "success"};
  // The enum value is the index into the table, so both must keep the same order: failed is 2 and
  // gives "DeviceConfigureStatus.failed". A new status needs a new entry here.
  return u"DeviceConfigureStatus."_s + QString::fromLatin1(names[int(value)]);
}

DeviceConfigureVM::DeviceConfigureVM(ScannedSmartDevice device, QObject* parent)
    : QObject(parent), _device(std::move(device)) {
  // The provisioning manager is made on first use; the page keeps no reference to it.
  BTDeviceManager::instance();
  _loading = true;
  // A QCoro task starts at once and keeps running when its Task object is dropped, so nothing
  // waits for this load and it has to guard against the object's deletion itself.
  QCoro::Task<> loading = loadWifiInfo();
  Q_UNUSED(loading);
}

DeviceConfigureVM::~DeviceConfigureVM() { _disposed = true; }

void DeviceConfigureVM::notify() {
  // The disposed flag silences changed() only; canConnectChanged and passwordReplaced are emitted
  // directly.
  if (!_disposed) Q_EMIT changed();
}

void DeviceConfigureVM::setPassword(const QString& text) {
  // Equal text stops here, which also ends the loop when a field writes back the text it got from
  // passwordReplaced.
  if (text == _password) return;
  _password = text;
  _checkCanConnect();
}

void DeviceConfigureVM::setObscurePassword(bool value) {
  if (value == _obscurePassword) return;
  _obscurePassword = value;
  notify();
}

QCoro::Task<> DeviceConfigureVM::loadWifiInfo() {
  const QPointer<DeviceConfigureVM> self(this);
  QCoro::Task<std::optional<_WifiInfo>> loading = loadWifiDetails();
  const std::optional<_WifiInfo> info = co_await std::move(loading);
  // The object may have been deleted during the await, so no member may be touched before this
  // test.
  if (self.isNull()) co_return;
  _ssid = info ? info->ssid : QString();
  // Stored before the signal goes out, so that a setPassword() call made in response finds the
  // same text and returns. Without details the password becomes empty, replacing anything typed
  // during the load.
  _password = info ? info->password : QString();
  Q_EMIT passwordReplaced(_password);
  _wifiFlag = info ? info->wifiFlag : false;
  _loading = false;
  _checkCanConnect();
  notify();
}

void DeviceConfigureVM::_checkCanConnect() {
  // No network is ever offered, so connecting is never possible from this page.
  const bool value = false;
  if (value == _canConnect) return;
  _canConnect = value;
  Q_EMIT canConnectChanged(value);
}

// Gives true only for a successful response whose body is a map with code 0. The name is taken by
// value so that it lives in the coroutine frame across the await, and no member is used, so no
// QPointer guard is needed.
QCoro::Task<bool> DeviceConfigureVM::rename(QString newName) {
  VnLogger::info(u"[device_configure_vm] [rename] start: "_s + newName);
  try {
    std::shared_ptr<BaseRequest> request = std::make_shared<RenameDeviceRequest>(newName, QString());
    QCoro::Task<PHttpResponse> renaming = SmartAddServices::instance().fire(request);
    const PHttpResponse response = co_await std::move(renaming);
    VnLogger::debug(u"[device_configure_vm] [rename] response: "_s +
                    QString::fromUtf8(QJsonDocument::fromVariant(response.data.toVariant()).toJson(QJsonDocument::Compact)));
    if (!response.isSuccessful() || !response.data.isMap()) co_return false;
    // Comparing optionals keeps an absent code apart from zero: code 0 gives true, while code 1 or
    // an empty optional gives false.
    co_return PexaMap(response.data.toMap()).nullableIntValue(u"code"_s) == std::optional<qint64>(0);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[device_configure_vm] [rename] PHttpError: "_s + error.toString());
  } catch (const std::logic_error& error) {
    VnLogger::error(u"[device_configure_vm] [rename] program error: "_s + QString::fromUtf8(error.what()));
  }
  // Reached after either caught exception, so the caller sees a plain false; exceptions of other
  // types pass on to whoever awaits the task.
  co_return false;
}

void DeviceConfigureVM::setTimeoutError() { _setError(); }

void DeviceConfigureVM::_setError() {
  _status = DeviceConfigureStatus::failed;
  // After disposal the status still becomes failed, but no dialog opens and no signal is sent.
  if (_disposed) return;
  showErrorDialog();
  notify();
}

void DeviceConfigureVM::returnToForm() {
  _status = DeviceConfigureStatus::none;
  _reset();
  notify();
}

void DeviceConfigureVM::showErrorDialog() {
  QWidget* root = Global::appContextOrNull();
  // The dialog goes over the app's root widget, or else over the parent when that is a widget.
  // With neither, no dialog appears, though _setError() still reports the failed status.
  QWidget* context = root != nullptr ? root : qobject_cast<QWidget*>(parent());
  if (context == nullptr) return;
  const QPointer<DeviceConfigureVM> self(this);
  const QString image = _device.image;
  PexaDialogBuilder builder = [self, image](QWidget* dialogContext) -> QWidget* {
    const QPointer<QWidget> where(dialogContext);
    auto* dialog = new ConfigureErrorDialog(
        image,
        [] {
          // The address is a parameter, not a capture: parameters are copied into the coroutine
          // frame, while captures would vanish with this temporary lambda. Exceptions are
          // swallowed because nobody awaits the result.
          QCoro::Task<> opening = [](QUrl url) -> QCoro::Task<> {
            try {
              co_await PexaUrlLauncher::openBrowser(url);
            } catch (...) {
            }
          }(QUrl(vn::platform::installSetting(u"ble_network"_s, u"wifi_error_help"_s)));
          Q_UNUSED(opening);
        },
        [self] {
          // Leaves the configuration page.
          if (self && self->parent() != nullptr) SmartAddServices::instance().pop(qobject_cast<QWidget*>(self->parent()));
        },
        [self] {
          if (self) self->returnToForm();
        },
        dialogContext);
    // The scope's callback answers false to refuse a back action, which leaves closing to the
    // dialog's own controls.
    return new PexaPopScope(dialog, [] { return false; }, dialogContext);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(
      std::move(builder), context,
      RouterDialog::DialogOptions{.barrierColor = QColor(0, 0, 0, 138), .barrierDismissible = false});
  Q_UNUSED(showing);
}

void DeviceConfigureVM::_reset() { _scratch.clear(); }

void DeviceConfigureVM::dispose() { _disposed = true; }
