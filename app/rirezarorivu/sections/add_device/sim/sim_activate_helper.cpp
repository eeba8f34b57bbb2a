/*
 * Turns an activation request into one of four results and those into toasts. activateSim() logs a
 * failure, then passes the exception to mapSimActivateError(), which has readSmartplugError() pull
 * the back end's code out of the HTTP body. Callers choose between handling the result themselves
 * and tryActivateSimWithToast(), which shows it and drops it.
 */
#include "sim_activate_helper.h"

#include <QtCore/QCborMap>

#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "smart_add_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<SimActivateResult> activateSim(QString sn, QString iccid, QString tag) {
  if (sn.isEmpty() || iccid.isEmpty()) co_return SimActivateResult::failed;
  // Keeps the exception alive beyond its handler, so both kinds of failure are mapped in one place
  // at the end.
  std::exception_ptr failure;
  try {
    QCoro::Task<> activating = SmartAddServices::instance().activateSim(sn, iccid);
    co_await std::move(activating);
    co_return SimActivateResult::success;
  } catch (const PHttpError& error) {
    // An HTTP error may carry no response, and a response no status code; the log then says "null"
    // for what is absent.
    const PHttpResponse* response = error.response();
    const QString status =
        response && response->statusCode ? QString::number(*response->statusCode) : u"null"_s;
    const QString body = response ? response->toString() : u"null"_s;
    VnLogger::error(u"["_s + tag + u"] activateSim failed: code="_s + QString::number(error.code) +
                    u" message="_s + error.message + u" statusCode="_s + status + u" body="_s + body);
    failure = std::current_exception();
  } catch (const std::exception& error) {
    VnLogger::error(u"["_s + tag + u"] activateSim failed: "_s + QString::fromUtf8(error.what()));
    failure = std::current_exception();
  }
  // A logged failure can still count as activated: a body with "smartplug/sim_activated" gives
  // `alreadyActivated`.
  co_return mapSimActivateError(failure);
}

std::optional<QString> readSmartplugError(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  // An exception_ptr cannot be inspected directly, so it is thrown again and sorted by type in the
  // handlers.
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& http) {
    const PHttpResponse* response = http.response();
    if (response == nullptr) return std::nullopt;
    std::optional<QCborMap> body;
    // A body that cannot be read as JSON counts as having no error code, instead of replacing the
    // original failure with a new one.
    try {
      body = response->jsonData();
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (!body || !body->contains(u"error"_s)) return std::nullopt;
    const QCborValue value = body->value(u"error"_s);
    // A code that is not a string is converted, so a number 42 becomes "42".
    return value.isString() ? value.toString() : value.toVariant().toString();
  } catch (...) {
    return std::nullopt;
  }
}

// An absent code equals neither string and so falls through to `failed`, as does an unknown code.
SimActivateResult mapSimActivateError(const std::exception_ptr& error) {
  const std::optional<QString> code = readSmartplugError(error);
  if (code == u"smartplug/sn_iccid_not_match"_s) return SimActivateResult::snIccidMismatch;
  if (code == u"smartplug/sim_activated"_s) return SimActivateResult::alreadyActivated;
  return SimActivateResult::failed;
}

std::optional<QString> simActivateToastText(SimActivateResult result) {
  const QWidget* context = Global::appContextOrNull();
  // Without a root widget the texts come from l10n(), so this works with no context at hand.
  const AppLocalizations& texts = context != nullptr ? getLocalizations(context) : l10n();
  switch (result) {
    case SimActivateResult::success:
    case SimActivateResult::alreadyActivated:
      return std::nullopt;
    case SimActivateResult::snIccidMismatch:
      return texts.activeSimToastSnIccidMismatch();
    case SimActivateResult::failed:
      return texts.activeSimToastActivateFailed();
  }
  // Each enumerator returns above; this covers a value outside the enum.
  return std::nullopt;
}

void toastSimActivateResult(SimActivateResult result) {
  // The null context leaves the choice of widget to toast(), which takes the app's root.
  if (const std::optional<QString> text = simActivateToastText(result)) SmartAddServices::instance().toast(nullptr, *text);
}

// Gives nothing back, so the caller goes on the same way after a refusal as after a success.
QCoro::Task<> tryActivateSimWithToast(QString sn, QString iccid) {
  QCoro::Task<SimActivateResult> activating = activateSim(std::move(sn), std::move(iccid), u"active_sim_list_vm"_s);
  const SimActivateResult result = co_await std::move(activating);
  toastSimActivateResult(result);
}
