#include "visit_password_rule.h"

#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

std::optional<VisitPasswordError> VisitPasswordRule::validate(const QString& password) {
  if (password.size() < 6) return VisitPasswordError::tooShort;
  if (!_pattern().match(password).hasMatch()) return VisitPasswordError::charTypes;
  return std::nullopt;
}

const QRegularExpression& VisitPasswordRule::_pattern() {
  // The last look-ahead's class also leaves out the parentheses: a password of parentheses
  // alone passes, as the stored passwords were checked that way.
  static const QRegularExpression pattern(
      u"^(?![0-9]+$)(?![a-z]+$)(?![A-Z]+$)(?!([^(0-9a-zA-Z)])+$).{6,}$"_s);
  return pattern;
}

const QRegularExpression& VisitPasswordRule::allowedCharacters() {
  static const QRegularExpression allowed(uR"([\w!@#$%^&*(),.?":{}|<>=+\\/;~`\[\]\-])"_s);
  return allowed;
}

QString VisitPasswordErrorMessage::message(VisitPasswordError error, const AppLocalizations& texts) {
  return error == VisitPasswordError::tooShort ? texts.visitPwdLengthError() : texts.visitPwdCharTypesError();
}
