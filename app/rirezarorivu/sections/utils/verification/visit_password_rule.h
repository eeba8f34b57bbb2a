#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <optional>

class AppLocalizations;

enum class VisitPasswordError { tooShort, charTypes };

// The strength rule of an access password: six characters at least, and not only digits, only
// lower-case letters, only upper-case letters or only symbols.
class VisitPasswordRule final {
 public:
  VisitPasswordRule() = delete;

  // None for a password that passes.
  static std::optional<VisitPasswordError> validate(const QString& password);
  // One character class: an ASCII word character or one of the 30 symbols an access password
  // may hold. Password fields put it into an allow-list filter.
  static const QRegularExpression& allowedCharacters();

 private:
  static const QRegularExpression& _pattern();
};

// The line a password field shows for an error.
class VisitPasswordErrorMessage final {
 public:
  VisitPasswordErrorMessage() = delete;

  static QString message(VisitPasswordError error, const AppLocalizations& texts);
};
