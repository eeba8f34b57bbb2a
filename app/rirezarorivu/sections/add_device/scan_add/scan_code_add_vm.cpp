/*
 * Runs the requests for a scanned device and keeps the state from which the page is derived. A
 * load asks who holds the device, checks the answer against the label, then asks for the SIM
 * status; binding and renaming are separate requests. Results are written to the members only
 * after the awaits, followed by `changed`, and `pageState` combines phase, bind info and failure
 * into one value. A `QPointer` to the object is tested after a suspension before members are
 * touched.
 */
#include "scan_code_add_vm.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app_localizations.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "pexa_map.h"
#include "plug_records.h"
#include "smart_add_services.h"
#include "smart_plug_bind_requests.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString toString(ScanCodeAddFlowPhase value) {
  // The enum value is the index, so the names must keep the enum's order: `binding` is 1 and gives
  // "ScanCodeAddFlowPhase.binding".
  static const char* const names[] = {"initialLoading", "binding", "bindSuccess", "ready"};
  return u"ScanCodeAddFlowPhase."_s + QLatin1String(names[int(value)]);
}

QString toString(ScanCodeAddPageState value) {
  // Follows the order of `ScanCodeAddPageState`; a state added there needs its name at the same
  // position here.
  static const char* const names[] = {"loading",   "binding",     "bindSuccess",   "otherAccountBound",
                                      "loadError", "readyToBind", "boundGoDetail", "boundSimActivate"};
  return u"ScanCodeAddPageState."_s + QLatin1String(names[int(value)]);
}

QString toString(ScanCodeAddLoadFailure value) {
  static const char* const names[] = {"tooManyRequests", "hardwareInfoMismatch", "loadFailed"};
  return u"ScanCodeAddLoadFailure."_s + QLatin1String(names[int(value)]);
}

namespace scan_code_add {

// Recognises only the rate limit. A reply that could not be parsed also gives no failure, so the
// caller has to test for a missing reply itself.
std::optional<ScanCodeAddLoadFailure> fromBindResponse(const std::optional<SmartPlugIsBindResponse>& reply) {
  if (reply && reply->isTooManyRequests()) return ScanCodeAddLoadFailure::tooManyRequests;
  return std::nullopt;
}

ScanCodeAddLoadFailure fromPHttpError(const PHttpError& error) {
  if (const PHttpResponse* response = error.response()) {
    // The body is tried before the error code: an error with code 8001 whose body reports too many
    // requests still counts as `tooManyRequests`.
    if (fromBindResponse(SmartPlugIsBindResponse::tryParse(response->data))) return ScanCodeAddLoadFailure::tooManyRequests;
  }
  return error.code == 8001 ? ScanCodeAddLoadFailure::hardwareInfoMismatch : ScanCodeAddLoadFailure::loadFailed;
}

QString toastMessage(ScanCodeAddLoadFailure failure, const AppLocalizations& texts) {
  switch (failure) {
    case ScanCodeAddLoadFailure::tooManyRequests:
      return texts.tooManyRequests();
    case ScanCodeAddLoadFailure::hardwareInfoMismatch:
      return texts.smartSocketScanAddHardwareInfoErr();
    case ScanCodeAddLoadFailure::loadFailed:
      return texts.smartSocketScanAddLoadErr();
  }
  // Reached only for a value outside the enum.
  return texts.smartSocketScanAddLoadErr();
}

std::optional<QString> primaryActionLabel(ScanCodeAddPageState state, const AppLocalizations& texts) {
  switch (state) {
    case ScanCodeAddPageState::readyToBind:
      return texts.smartSocketScanAddBind();
    case ScanCodeAddPageState::boundGoDetail:
      return texts.smartSocketScanAddGoHardwareDetail();
    case ScanCodeAddPageState::boundSimActivate:
      return texts.smartSocketScanAddGoSimActivate();
    // `otherAccountBound` lands here too, although its view has a button: that view sets its own
    // label.
    default:
      return std::nullopt;
  }
}

}  // namespace scan_code_add

namespace {

// An ICCID is a number; anything else on a label (a dot segment, a query mark) never reaches the
// address of the status request.
bool isDigitsOnly(const QString& text) {
  // The empty test is needed because `all_of` is true for an empty range. The comparison admits
  // ASCII digits only, so "8986" passes while "89/86" and "" fail.
  return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// The identifiers are trimmed because `loadInitial` compares them exactly with the back end's
// values; a trailing space from the scan would count as a mismatch.
ScanCodeAddVm::ScanCodeAddVm(const QString& sn, const QString& imei, const QString& iccid, const QString& plugType,
                             QObject* parent)
    : QObject(parent), _sn(sn.trimmed()), _imei(imei.trimmed()), _iccid(iccid.trimmed()), _plugType(plugType) {}

// A running or finished step decides first; only the `ready` phase looks at the data. For example,
// a bound device that is mine with an inactive SIM card gives `boundSimActivate`.
ScanCodeAddPageState ScanCodeAddVm::pageState() const {
  switch (_phase) {
    case ScanCodeAddFlowPhase::initialLoading:
      return ScanCodeAddPageState::loading;
    case ScanCodeAddFlowPhase::binding:
      return ScanCodeAddPageState::binding;
    case ScanCodeAddFlowPhase::bindSuccess:
      return ScanCodeAddPageState::bindSuccess;
    case ScanCodeAddFlowPhase::ready:
      break;
  }
  if (_bindInfo.isBound && !_bindInfo.isBoundToMe) return ScanCodeAddPageState::otherAccountBound;
  // Must precede the next test: after a failed first load `isBound` still has its default false,
  // and the page would offer to bind a device it knows nothing about.
  if (_loadFailure) return ScanCodeAddPageState::loadError;
  if (!_bindInfo.isBound) return ScanCodeAddPageState::readyToBind;
  return _bindInfo.simActivated ? ScanCodeAddPageState::boundGoDetail : ScanCodeAddPageState::boundSimActivate;
}

void ScanCodeAddVm::_failLoad(ScanCodeAddLoadFailure failure) {
  _loadFailure = failure;
  _loadFailureToastPending = true;
}

// Failures end up in the state instead of reaching the caller. A failed load leaves `_bindInfo` as
// it was; `reloadInitial` is the variant that clears it first.
QCoro::Task<> ScanCodeAddVm::loadInitial() {
  const QPointer<ScanCodeAddVm> alive(this);
  _phase = ScanCodeAddFlowPhase::initialLoading;
  _loadFailure.reset();
  _loadFailureToastPending = false;
  _autoOpenSimPending = false;
  Q_EMIT changed();
  SmartAddServices& services = SmartAddServices::instance();
  const QString sn = _sn;
  const QString imei = _imei;
  const QString iccid = _iccid;
  std::optional<ScanCodeAddLoadFailure> failure;
  std::optional<ScanCodeAddBindInfo> info;
  bool autoOpen = false;
  try {
    std::shared_ptr<BaseRequest> request = std::make_shared<SmartPlugIsBindRequest>(sn);
    QCoro::Task<PHttpResponse> asking = services.fire(request);
    const PHttpResponse response = co_await std::move(asking);
    if (alive.isNull()) co_return;
    const std::optional<SmartPlugIsBindResponse> reply = SmartPlugIsBindResponse::tryParse(response.data);
    failure = scan_code_add::fromBindResponse(reply);
    if (!failure) {
      // Thrown into the handler below, where code 8001 becomes `hardwareInfoMismatch`. The
      // mismatch check takes the same path.
      if (!reply || !reply->data) throw PHttpError(8001, u"is-bind empty data"_s, response);
      const SmartPlugIsBindData& data = *reply->data;
      // The three identifiers must be present and equal to the label's. An ICCID with a letter
      // fails even if both sides agree, so the status request is not sent for it.
      if (data.sn.isEmpty() || data.imei.isEmpty() || data.iccid.isEmpty() || data.sn != sn || data.imei != imei ||
          data.iccid != iccid || !isDigitsOnly(iccid)) {
        throw PHttpError(8001, u"is-bind sn/imei/iccid mismatch"_s, response);
      }
      const QString me = services.signedInUserId();
      // Without the empty test, a missing holder and a missing signed-in user would compare equal
      // and the device would pass as mine.
      const bool boundToMe = !data.useridText.isEmpty() && data.useridText == me;
      QCoro::Task<SimActivateStatusEntity> status = services.getSimActivateStatus(iccid);
      const SimActivateStatusEntity sim = co_await std::move(status);
      if (alive.isNull()) co_return;
      // The SIM status fills both of the last two fields.
      info = ScanCodeAddBindInfo{data.model, data.isBind, boundToMe, sim.isActivated, sim.isActivated};
      autoOpen = data.isBind && boundToMe && !sim.isActivated;
    }
  } catch (const PHttpError& error) {
    VnLogger::error(u"[smart_socket_scan_add_vm] [loadInitial] PHttpError: "_s + error.toString());
    failure = scan_code_add::fromPHttpError(error);
  } catch (const std::exception& error) {
    VnLogger::error(u"[smart_socket_scan_add_vm] [loadInitial] failed: "_s + QString::fromUtf8(error.what()));
    failure = ScanCodeAddLoadFailure::loadFailed;
  }
  // Also covers exceptions raised after a suspension, which skip the checks inside the `try`.
  if (alive.isNull()) co_return;
  if (failure) {
    _failLoad(*failure);
  } else if (info) {
    _bindInfo = *info;
    _autoOpenSimPending = autoOpen;
  }
  // Only a phase that is still loading moves on; one set by another step during the awaits is
  // kept.
  if (_phase == ScanCodeAddFlowPhase::initialLoading) _phase = ScanCodeAddFlowPhase::ready;
  Q_EMIT changed();
}

// Unlike `loadInitial`, it forgets the bind info, so a failed reload shows `loadError` and not the
// former holder's view.
QCoro::Task<> ScanCodeAddVm::reloadInitial() {
  _phase = ScanCodeAddFlowPhase::initialLoading;
  _bindInfo = {};
  _loadFailure.reset();
  _loadFailureToastPending = false;
  _autoOpenSimPending = false;
  QCoro::Task<> loading = loadInitial();
  co_await std::move(loading);
}

// Emits `changed` before the request, so the progress view is up while it runs. The result is
// published only after the settling pause, and a failure is rethrown once the phase is restored.
QCoro::Task<> ScanCodeAddVm::startBindDevice(QString name) {
  const QPointer<ScanCodeAddVm> alive(this);
  _phase = ScanCodeAddFlowPhase::binding;
  Q_EMIT changed();
  const QString sn = _sn;
  const QString iccid = _iccid;
  std::exception_ptr failure;
  std::optional<SmartPlugAddData> added;
  try {
    std::shared_ptr<BaseRequest> request =
        std::make_shared<BindDeviceRequest>(iccid, name, smartPlugBindSign(sn), sn, true);
    QCoro::Task<PHttpResponse> adding = SmartAddServices::instance().fire(request);
    const PHttpResponse response = co_await std::move(adding);
    const std::optional<SmartPlugAddResponse> reply = SmartPlugAddResponse::tryParse(response.data);
    // A successful transport status is not enough: the body must parse, carry code 0 and contain
    // data.
    if (!response.isSuccessful() || !reply || reply->code != 0 || !reply->datas) {
      throw std::runtime_error("bind add not successful");
    }
    added = reply->datas;
  } catch (...) {
    // Held back so that the phase can be restored and announced before the caller sees the
    // exception.
    failure = std::current_exception();
  }
  if (!failure) {
    QCoro::Task<> settling = vn::toolkit::sleepFor(kBindSettleMs);
    co_await std::move(settling);
    if (alive.isNull()) co_return;
    // An empty model in the reply keeps the one from the load.
    _bindInfo = _bindInfo.copyWith(added->model.isEmpty() ? _bindInfo.model : added->model);
    _phase = ScanCodeAddFlowPhase::bindSuccess;
    Q_EMIT changed();
    co_return;
  }
  if (alive) {
    // With the bind info unchanged, a device that was free before the attempt returns to
    // `readyToBind`.
    if (_phase == ScanCodeAddFlowPhase::binding) _phase = ScanCodeAddFlowPhase::ready;
    Q_EMIT changed();
  }
  // Thrown even if the view model is gone, so a caller must check its own objects before using
  // them.
  std::rethrow_exception(failure);
}

// Reports failure as false, logging what was thrown. Members are read only before the await, so no
// guard is needed afterwards.
QCoro::Task<bool> ScanCodeAddVm::renameDevice(QString name) {
  try {
    std::shared_ptr<BaseRequest> request = std::make_shared<RenameDeviceRequest>(name, _sn);
    QCoro::Task<PHttpResponse> renaming = SmartAddServices::instance().fire(request);
    const PHttpResponse response = co_await std::move(renaming);
    if (!response.isSuccessful()) co_return false;
    const QCborMap map = response.data.isMap() ? response.data.toMap() : QCborMap();
    // A body that is not a map becomes an empty one and fails. Code 0 gives true; code 1 gives
    // false.
    co_return !map.isEmpty() && PexaMap(map).nullableIntValue(u"code"_s) == std::optional<qint64>(0);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[scan_code_add_vm] [renameDevice] PHttpError: "_s + error.toString());
  } catch (const std::exception& error) {
    VnLogger::error(u"[scan_code_add_vm] [renameDevice] failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

// Hands out a failure once per load. `_loadFailure` itself stays, because `pageState` still needs
// it for `loadError`.
std::optional<ScanCodeAddLoadFailure> ScanCodeAddVm::takeLoadFailureToast() {
  if (_phase == ScanCodeAddFlowPhase::initialLoading || !_loadFailure || !_loadFailureToastPending) return std::nullopt;
  _loadFailureToastPending = false;
  return _loadFailure;
}

bool ScanCodeAddVm::takeAutoOpenSimPending() {
  if (!_autoOpenSimPending) return false;
  // Cleared before the signal, so a listener that asks again from its handler gets false.
  _autoOpenSimPending = false;
  Q_EMIT changed();
  return true;
}
