/*
 * Declares the state a label scan goes through and the object that drives it. The stored phase
 * says which step is running, while the page state is computed from the phase, the bind info and
 * the last failure. Listeners read the getters again on each `changed`, and the two `take` methods
 * hand over events meant to be acted on once.
 */
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class PHttpError;
struct SmartPlugIsBindResponse;

// The stored half of the state. `ready` means that no step is running and the data decides what to
// show.
enum class ScanCodeAddFlowPhase { initialLoading, binding, bindSuccess, ready };

// Computed by `pageState` and not stored. The order matters to the name table in `toString`.
enum class ScanCodeAddPageState {
  loading,
  binding,
  bindSuccess,
  otherAccountBound,
  loadError,
  readyToBind,
  boundGoDetail,
  boundSimActivate,
};

enum class ScanCodeAddLoadFailure { tooManyRequests, hardwareInfoMismatch, loadFailed };

// "ScanCodeAddFlowPhase.binding" and the like.
QString toString(ScanCodeAddFlowPhase value);
QString toString(ScanCodeAddPageState value);
QString toString(ScanCodeAddLoadFailure value);

namespace scan_code_add {

std::optional<ScanCodeAddLoadFailure> fromBindResponse(const std::optional<SmartPlugIsBindResponse>& reply);
ScanCodeAddLoadFailure fromPHttpError(const PHttpError& error);
QString toastMessage(ScanCodeAddLoadFailure failure, const AppLocalizations& texts);
// The label of the page's button in a state; none: no button.
std::optional<QString> primaryActionLabel(ScanCodeAddPageState state, const AppLocalizations& texts);
// Derived from the label, so the two cannot disagree. It is false for `otherAccountBound`, whose
// button lies outside this mapping.
inline bool canTapPrimaryAction(ScanCodeAddPageState state, const AppLocalizations& texts) {
  return primaryActionLabel(state, texts).has_value();
}

}  // namespace scan_code_add

// What the back end knows of a labelled device.
struct ScanCodeAddBindInfo {
  // Empty when the back end named no model; `effectiveModel` then falls back to the scanned type.
  QString model;
  bool isBound = false;
  // Tells mine from another account's only together with `isBound`.
  bool isBoundToMe = false;
  bool simActivated = false;
  // Decides after naming whether the activation page is skipped.
  bool simReadyAfterBind = false;

  QString effectiveModel(const QString& fallback) const { return model.isEmpty() ? fallback : model; }
  // Bound to this account now, under `newModel`.
  ScanCodeAddBindInfo copyWith(const QString& newModel) const {
    return {newModel, true, true, simActivated, simReadyAfterBind};
  }
  bool operator==(const ScanCodeAddBindInfo&) const = default;
};

// Adding a device by its label: who holds it, its SIM card, the bind and its name.
class ScanCodeAddVm final : public QObject {
  Q_OBJECT

 public:
  // Pause in milliseconds between the accepted bind and `bindSuccess`: 5 seconds in which the page
  // still shows progress.
  static constexpr qint64 kBindSettleMs = 5000;

  ScanCodeAddVm(const QString& sn, const QString& imei, const QString& iccid, const QString& plugType,
                QObject* parent = nullptr);

  const QString& sn() const { return _sn; }
  const QString& imei() const { return _imei; }
  const QString& iccid() const { return _iccid; }
  const QString& plugType() const { return _plugType; }
  ScanCodeAddFlowPhase phase() const { return _phase; }
  const ScanCodeAddBindInfo& bindInfo() const { return _bindInfo; }
  const std::optional<ScanCodeAddLoadFailure>& loadFailure() const { return _loadFailure; }
  // Only looks at the request; `takeAutoOpenSimPending` consumes it.
  bool autoOpenSimPending() const { return _autoOpenSimPending; }

  ScanCodeAddPageState pageState() const;
  QString effectivePlugType() const { return _bindInfo.effectiveModel(_plugType); }

  QCoro::Task<> loadInitial();
  QCoro::Task<> reloadInitial();
  // Throws when the bind did not go through.
  QCoro::Task<> startBindDevice(QString name);
  QCoro::Task<bool> renameDevice(QString name);
  std::optional<ScanCodeAddLoadFailure> takeLoadFailureToast();
  bool takeAutoOpenSimPending();

 Q_SIGNALS:
  // Carries no data and may come without a change of page state, so listeners compare for
  // themselves.
  void changed();

 private:
  void _failLoad(ScanCodeAddLoadFailure failure);

  QString _sn;
  QString _imei;
  QString _iccid;
  QString _plugType;
  ScanCodeAddFlowPhase _phase = ScanCodeAddFlowPhase::initialLoading;
  ScanCodeAddBindInfo _bindInfo;
  std::optional<ScanCodeAddLoadFailure> _loadFailure;
  // Separate from `_loadFailure`, so the toast can be used up while the failure lasts.
  bool _loadFailureToastPending = false;
  // Set by a load that finds my device with an inactive SIM card; the next load clears it.
  bool _autoOpenSimPending = false;
};
