/*
 * Holds edited copies of the verification switches and the password text, and writes them to the
 * configuration when submit is called. Construction reads the configuration once and keeps those
 * values beside the editable ones, so submit can tell a change from an untouched switch. The
 * setters work in memory and emit changed, as does a change reported by the configuration.
 * canSavePassword is the shared gate: hasVerification and submit both rest on it for a new
 * password.
 */
#include "credit_verify_draft_vm.h"

#include <exception>

#include "credit_auth_tracking.h"
#include "credit_verify_config.h"
#include "visit_password_rule.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

CreditVerifyDraftVM::CreditVerifyDraftVM(CreditVerifyConfig& config, bool initialIdentifier, bool showIdentifier,
                                         CreditAuthTracking* tracking, QObject* parent)
    : QObject(parent),
      _config(config),
      _tracking(tracking),
      _showIdentifier(showIdentifier),
      _systemAvailable(config.curUserHavePwd()),
      _systemAtOpen(config.useSystemUser()),
      _identifierAtOpen(initialIdentifier),
      _accessAtOpen(config.useCustomPassword()),
      _system(_systemAtOpen),
      _identifier(initialIdentifier),
      _access(_accessAtOpen) {
  // A configuration change is passed on as a signal only; the values copied at construction stay
  // as they are, so an edit in progress is not overwritten.
  _configWatch = config.watchChanges(this, [this] { Q_EMIT changed(); });
}

CreditVerifyDraftVM::~CreditVerifyDraftVM() { disconnect(_configWatch); }

bool CreditVerifyDraftVM::canSavePassword() const {
  if (!_access || !_passwordEditing) return false;
  if (_password.isEmpty() || _password.size() > kPasswordMaxLength || _confirmation.isEmpty()) return false;
  if (VisitPasswordRule::validate(_password).has_value()) return false;
  return _confirmation == _password;
}

bool CreditVerifyDraftVM::hasVerification(bool authorized) const {
  // A password stored at open counts while access stays on, even if the newly typed text is not
  // valid yet; submit then leaves the stored one in place.
  return authorized || system() || (_access && (_accessAtOpen || canSavePassword()));
}

int CreditVerifyDraftVM::enabledCount() const {
  int count = 0;
  if (_access) ++count;
  if (_system && _systemAvailable) ++count;
  if (_identifier && _showIdentifier) ++count;
  return count;
}

void CreditVerifyDraftVM::setSystem(bool value) {
  if (value && !_systemAvailable) return;
  _system = value;
  if (_tracking) _tracking->toggle(u"允许控制本设备_系统账号密码"_s, value);
  Q_EMIT changed();
}

void CreditVerifyDraftVM::setIdentifier(bool value) {
  _identifier = value;
  // The settings page reports its own switches; only the dialog's own openings count here.
  if (_showIdentifier && _tracking && _tracking->bindAction() != PersonalCreditBindAction::personalCreditBindSetting) {
    _tracking->toggle(u"允许控制本设备_识别码"_s, value);
  }
  Q_EMIT changed();
}

void CreditVerifyDraftVM::setAccess(bool value) {
  _access = value;
  if (_tracking) _tracking->toggle(u"允许控制本设备_访问密码"_s, value);
  if (value) _passwordEditing = true;
  Q_EMIT changed();
}

void CreditVerifyDraftVM::editPassword() {
  _passwordEditing = true;
  Q_EMIT changed();
}

void CreditVerifyDraftVM::setPassword(const QString& text) {
  if (text == _password) return;
  _password = text;
  Q_EMIT changed();
}

void CreditVerifyDraftVM::setConfirmation(const QString& text) {
  if (text == _confirmation) return;
  _confirmation = text;
  Q_EMIT changed();
}

void CreditVerifyDraftVM::setHint(const QString& text) {
  if (text == _hint) return;
  _hint = text;
  Q_EMIT changed();
}

bool CreditVerifyDraftVM::_save(const FailureHandler& onFailure, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_verify_draft] submit failed: "_s + QString::fromUtf8(error.what()), error);
    if (onFailure) onFailure(QString::fromUtf8(error.what()));
    return false;
  }
}

bool CreditVerifyDraftVM::submit(const FailureHandler& onFailure, bool passwordClearedByUnbind,
                                 const IdentifierHandler& onIdentifier) {
  bool saved = false;
  if (_system != _systemAtOpen) {
    const bool value = _system;
    // The write stands left of ||, so an earlier true in saved cannot short-circuit it away.
    saved = _save(onFailure, [this, value] { _config.setUseSystemUser(value); }) || saved;
  }
  if (_identifier != _identifierAtOpen) {
    const bool value = _identifier;
    // The outcome is left out of saved; a throw from the handler still reaches onFailure through
    // _save.
    _save(onFailure, [&onIdentifier, value] {
      if (onIdentifier) onIdentifier(value);
    });
  }
  if (passwordClearedByUnbind) return saved;
  // With access off at open and off now, canSavePassword is false and nothing is written. On at
  // open and still on, a valid new password replaces the old one; on at open and off now skips
  // this branch and clears the password below.
  if (!_accessAtOpen || _access) {
    if (!canSavePassword()) return saved;
    if (_tracking && !_hint.trimmed().isEmpty()) _tracking->send(u"允许控制本设备_访问密码提示"_s, u"有设置访问密码提示"_s);
    const QString password = _password;
    const QString hint = _hint;
    saved = _save(onFailure, [this, &password, &hint] { _config.setUseCustomPassword(password, hint); }) || saved;
    return saved;
  }
  saved = _save(onFailure, [this] { _config.setUseCustomPassword(std::nullopt); }) || saved;
  return saved;
}
