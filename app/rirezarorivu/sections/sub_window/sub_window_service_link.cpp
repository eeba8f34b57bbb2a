/*
 * Decides from the start data whether this engine needs a service client, and keeps one
 * process-wide flag that says whether it has one. openFor sets the flag from the open hook's
 * answer and close clears it, so the close hook runs only after a successful open. The hooks
 * default to the two client functions in the unnamed namespace.
 */
#include "sub_window_service_link.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <cmath>
#include <exception>
#include <optional>

#include "exception_text.h"
#include "rpcclient_events.h"
#include "ub_root_type.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool& opened() {
  static bool value = false;
  return value;
}

// The start data's "clientIdx" as a whole number; none for any other kind of value.
std::optional<qint64> clientIndexOf(const QJsonValue& value) {
  // Text may have spaces around it: " 3 " gives 3, while "3.5" or an empty string gives none.
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
  }
  if (value.isDouble()) {
    const double number = value.toDouble();
    // Below 9e15 a double still holds each whole number exactly and the cast cannot overflow: 3.0
    // gives 3, while 3.5 gives none.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9e15) return qint64(number);
  }
  return std::nullopt;
}

// Exceptions end here as a log line, so a failing stop never reaches the caller.
void closeMainClient() {
  try {
    VNRpcclientMgr::share().uninit();
    VNRpcclientMgr::share().unInitRpcClient();
  } catch (...) {
    VnLogger::error(u"[sub_window_service_link] [close] "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

// Whether the client was made and started; one that has not connected yet keeps trying.
bool openMainClient() {
  VNRpcclientMgr& client = VNRpcclientMgr::share();
  // Before the first message can come: the link starts on the library's own thread.
  gVnRpcClientEvents().setRelaysServiceMessages(false);
  try {
    client.init(true);
    const bool started = client.start();
    VnLogger::info(u"[sub_window_service_link] [open] RPC client start: "_s + (started ? u"true"_s : u"false"_s));
    // A failed start is undone here, because openFor then stores false and close() would return
    // before its hook.
    if (!started) {
      closeMainClient();
      return false;
    }
    // The result is only logged: without a connection the answer is still true, so that close()
    // later stops the client.
    const bool connected = client.waitConnect();
    VnLogger::info(u"[sub_window_service_link] [open] RPC client connected: "_s +
                   (connected ? u"true"_s : u"false"_s));
    return true;
  } catch (...) {
    VnLogger::error(u"[sub_window_service_link] [open] service link unavailable: "_s +
                    vn::tool::exceptionText(std::current_exception()));
    return false;
  }
}

}  // namespace

// Text that is not a JSON object, empty text included, answers false.
bool SubWindowServiceLink::wanted(const QString& startJson) {
  const QJsonDocument document = QJsonDocument::fromJson(startJson.toUtf8());
  if (!document.isObject()) return false;
  const QJsonObject start = document.object();
  if (UBRootTypes::fromString(start.value("rootType"_L1).toString()) == UBRootType::badgeCancelConfirm) return false;
  const std::optional<qint64> index = clientIndexOf(start.value("clientIdx"_L1));
  return index && *index >= 0;
}

// A failed open leaves the flag false, so a later call tries again; once open, the start data is
// no longer read.
bool SubWindowServiceLink::openFor(const QString& startJson) {
  if (opened() || !wanted(startJson)) return opened();
  opened() = hooks().open();
  return opened();
}

void SubWindowServiceLink::close() {
  if (!opened()) return;
  opened() = false;
  hooks().close();
}

bool SubWindowServiceLink::isOpen() { return opened(); }

SubWindowServiceLink::Hooks& SubWindowServiceLink::hooks() {
  static Hooks hooks{openMainClient, closeMainClient};
  return hooks;
}

// Only the hooks change: the open flag keeps its value, so a link still open would be closed by
// the default function.
void SubWindowServiceLink::resetHooks() { hooks() = Hooks{openMainClient, closeMainClient}; }
