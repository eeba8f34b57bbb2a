#pragma once

#include <QtCore/QString>

#include <optional>
#include <stdexcept>

class QObject;

// How this host verifies an incoming controller, as the remote-access authorisation pages read
// and change it: by a custom access password or by the Windows user's password.
class CreditVerifyConfig {
 public:
  virtual ~CreditVerifyConfig() = default;

  virtual bool useCustomPassword() const = 0;
  virtual bool useSystemUser() const = 0;
  virtual bool curUserHavePwd() const = 0;
  // What a draft listens to: an object with a `changed()` signal, emitted after every change;
  // none when the settings cannot tell of changes.
  virtual QObject* listenable() const = 0;

  // Both setters throw CreditVerifyConfigUnavailable, and change nothing, while the settings
  // cannot be written.
  virtual void setUseCustomPassword(const std::optional<QString>& password,
                                    const QString& tips = QString()) = 0;
  virtual void setUseSystemUser(bool on) = 0;
};

// A change refused because the configuration cannot be written now; what() is the message the
// page shows.
class CreditVerifyConfigUnavailable final : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
