#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

// How activating a cellular device's SIM card ended. The first two count as activated.
enum class SimActivateResult { success, alreadyActivated, snIccidMismatch, failed };

inline bool isSimActivated(SimActivateResult result) {
  return result == SimActivateResult::success || result == SimActivateResult::alreadyActivated;
}

// Activates the card of `iccid` for `sn`; never fails. An empty serial number or ICCID sends
// nothing and answers `failed`. `tag` names the caller in the log.
QCoro::Task<SimActivateResult> activateSim(QString sn, QString iccid, QString tag);
// The back end's "error" text of a refused activation mapped to a result.
SimActivateResult mapSimActivateError(const std::exception_ptr& error);
// The "error" member of the body an HTTP error carries; none for any other error.
std::optional<QString> readSmartplugError(const std::exception_ptr& error);
// The toast of a result on the app's root context; the activated results have none.
void toastSimActivateResult(SimActivateResult result);
// The text that toast shows; none for the activated results.
std::optional<QString> simActivateToastText(SimActivateResult result);
// `activateSim` for the SIM list, then its toast.
QCoro::Task<> tryActivateSimWithToast(QString sn, QString iccid);
