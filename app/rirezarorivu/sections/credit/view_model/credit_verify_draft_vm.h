#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class CreditAuthTracking;
class CreditVerifyConfig;

// The verification choices of the first-authorisation dialog until "Done" saves them. Nothing is
// written while the user edits; submit writes only what differs from the values at open.
class CreditVerifyDraftVM final : public QObject {
  Q_OBJECT

 public:
  // Told of each failed write with its message.
  using FailureHandler = std::function<void(const QString& message)>;
  // Applies the identification-code switch; throws (std::exception) when it cannot.
  using IdentifierHandler = std::function<void(bool value)>;

  CreditVerifyDraftVM(CreditVerifyConfig& config, bool initialIdentifier, bool showIdentifier = true,
                      CreditAuthTracking* tracking = nullptr, QObject* parent = nullptr);
  ~CreditVerifyDraftVM() override;

  bool showIdentifier() const { return _showIdentifier; }
  bool systemAccountAvailable() const { return _systemAvailable; }
  bool system() const { return _systemAvailable && _system; }
  bool identifier() const { return _identifier; }
  bool access() const { return _access; }
  bool passwordEditing() const { return _passwordEditing; }
  const QString& password() const { return _password; }
  const QString& confirmation() const { return _confirmation; }
  const QString& hint() const { return _hint; }
  bool accessAtOpen() const { return _accessAtOpen; }

  bool canSavePassword() const;
  bool hasVerification(bool authorized) const;
  int enabledCount() const;

  void setSystem(bool value);
  void setIdentifier(bool value);
  void setAccess(bool value);
  void editPassword();
  void setPassword(const QString& text);
  void setConfirmation(const QString& text);
  void setHint(const QString& text);

  // Whether a verification setting was saved; a failed write is logged, handed to `onFailure`
  // and the remaining steps still run.
  bool submit(const FailureHandler& onFailure, bool passwordClearedByUnbind, const IdentifierHandler& onIdentifier);

  static constexpr int kPasswordMaxLength = 16;
  static constexpr int kHintMaxLength = 20;

 Q_SIGNALS:
  void changed();

 private:
  bool _save(const FailureHandler& onFailure, const std::function<void()>& write);

  CreditVerifyConfig& _config;
  QMetaObject::Connection _configWatch;
  CreditAuthTracking* _tracking;
  bool _showIdentifier;
  bool _systemAvailable;
  bool _systemAtOpen;
  bool _identifierAtOpen;
  bool _accessAtOpen;
  bool _system;
  bool _identifier;
  bool _access;
  bool _passwordEditing = false;
  QString _password;
  QString _confirmation;
  QString _hint;
};
