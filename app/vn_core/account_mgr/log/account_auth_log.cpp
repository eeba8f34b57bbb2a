#include "account_auth_log.h"

#include "log_mask_utils.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAuthTag = u"account_auth_log"_s;
const QString kAutoLoginTag = u"auto_login_log"_s;
const QString kRefreshReason = u"token_refresh"_s;

struct TraceState {
  std::optional<QString> id;
  std::optional<QString> source;
};

TraceState& traceState() {
  static TraceState state;
  return state;
}

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

QString masked(const QString& account) { return LogMaskUtils::maskAccountName(account); }

void authInfo(const QString& method, const QString& message) {
  VnLogger::info(AccountAuthLog::buildLine(kAuthTag, method, std::nullopt, message));
}

void authWarning(const QString& method, const QString& message) {
  VnLogger::warning(AccountAuthLog::buildLine(kAuthTag, method, std::nullopt, message));
}

}  // namespace

QString AccountAuthLog::_normalizeTag(const QString& tag) {
  if (tag.size() > 2 && tag.startsWith(u'[') && tag.endsWith(u']')) return tag.mid(1, tag.size() - 2);
  return tag;
}

QString AccountAuthLog::buildLine(const QString& tag, const QString& method,
                                  const std::optional<QString>& reason, const QString& message) {
  QString line = u"["_s + _normalizeTag(tag) + u"] ["_s + _normalizeTag(method) + u"]"_s;
  if (const auto& id = traceState().id) line += u" traceId="_s + *id;
  if (reason && !reason->isEmpty()) line += u" reason="_s + *reason;
  return line + u' ' + message;
}

QString AccountAuthLog::authSnapshot(const std::optional<AuthTokenSnapshot>& token) {
  if (!token) return u"auth=<null>"_s;
  return LogMaskUtils::formatAccessToken(token->accessToken) + u", "_s +
         LogMaskUtils::formatRefreshToken(token->refreshToken) + u", refresh_ttl="_s +
         token->refreshTtl + u" isa="_s + token->isa + u", isValid="_s + flag(token->isValid) +
         u", isFormatValid="_s + flag(token->isFormatValid);
}

void AccountAuthLog::logSaveToLocal(const QString& account,
                                    const std::optional<AuthTokenSnapshot>& token, bool isAutoLogin,
                                    const QString& reason, bool willIncludeAuth) {
  authInfo(u"logSaveToLocal"_s, u"reason="_s + reason + u" account="_s + masked(account) +
                                    u" willIncludeAuth="_s + flag(willIncludeAuth) +
                                    u" isAutoLogin="_s + flag(isAutoLogin) + u' ' +
                                    authSnapshot(token));
  if (!willIncludeAuth) {
    authWarning(u"logSaveToLocal"_s,
                u"save without auth field reason="_s + reason + u" account="_s + masked(account));
  }
}

void AccountAuthLog::logLoadFromLocal(const QString& account,
                                      const std::optional<AuthTokenSnapshot>& token,
                                      bool isAutoLogin, bool jsonHasAuthKey,
                                      const QString& loadBranch) {
  authInfo(u"logLoadFromLocal"_s, u"account="_s + masked(account) + u" jsonHasAuthKey="_s +
                                      flag(jsonHasAuthKey) + u" isAutoLogin="_s +
                                      flag(isAutoLogin) + u" loadBranch="_s + loadBranch + u' ' +
                                      authSnapshot(token));
  if (!jsonHasAuthKey) {
    authWarning(u"logLoadFromLocal"_s, u"local file has no auth field account="_s + masked(account));
  }
}

void AccountAuthLog::logClearAuth(const QString& account, const QString& reason) {
  authWarning(u"logClearAuth"_s, u"reason="_s + reason + u" account="_s + masked(account));
}

void AccountAuthLog::logLogout(const QString& account, bool clearAuth, const QString& reason) {
  authInfo(u"logLogout"_s, u"start clearAuth="_s + flag(clearAuth) + u" account="_s +
                               masked(account) + u" reason="_s + reason);
}

void AccountAuthLog::logRefreshToken(const QString& account,
                                     const std::optional<AuthTokenSnapshot>& after,
                                     const std::optional<AuthTokenSnapshot>& before,
                                     const std::optional<QString>& error, bool success) {
  const QString message = u"reason="_s + kRefreshReason + u" account="_s + masked(account) +
                          u" success="_s + flag(success) + u" error="_s +
                          error.value_or(u"null"_s) + u" before={"_s + authSnapshot(before) +
                          u"} after={"_s + authSnapshot(after) + u"}"_s;
  if (success) {
    authInfo(u"logRefreshToken"_s, message);
  } else {
    authWarning(u"logRefreshToken"_s, message);
  }
}

void AccountAuthLog::logRefreshTokenPersistFailed(const QString& account, const QString& error) {
  authWarning(u"logRefreshTokenPersistFailed"_s, u"failed to save refreshed token reason="_s +
                                                     kRefreshReason + u" account="_s +
                                                     masked(account) + u" error="_s + error);
}

void AccountAuthLog::logTokenRefreshLogoutEvent() {
  authInfo(u"LoginViewModel"_s, u"TokenRefreshLogout received, will publish ExitAccountEvent"_s);
}

QString AccountAuthLog::beginTrace() {
  const QString id = QString::number(vn::toolkit::nowMs());
  traceState().id = id;
  return id;
}

void AccountAuthLog::setTraceSource(const std::optional<QString>& source) {
  traceState().source = source;
}

void AccountAuthLog::endTrace() { traceState() = TraceState(); }

std::optional<QString> AccountAuthLog::traceId() { return traceState().id; }
std::optional<QString> AccountAuthLog::traceSource() { return traceState().source; }

void AccountAuthLog::info(const QString& method, const QString& message,
                          const std::optional<QString>& reason) {
  VnLogger::info(buildLine(kAutoLoginTag, method, reason, message));
}

void AccountAuthLog::warning(const QString& method, const QString& message,
                             const std::optional<QString>& reason) {
  VnLogger::warning(buildLine(kAutoLoginTag, method, reason, message));
}

void AccountAuthLog::debug(const QString& method, const QString& message,
                           const std::optional<QString>& reason) {
  VnLogger::debug(buildLine(kAutoLoginTag, method, reason, message));
}
