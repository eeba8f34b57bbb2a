#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stdexcept>

// How this host verifies an incoming controller, as the remote-access authorisation pages read
// and change it: by a custom access password or by the Windows user's password.
class CreditVerifyConfig {
 public:
  virtual ~CreditVerifyConfig() = default;

  virtual bool useCustomPassword() const = 0;
  virtual bool useSystemUser() const = 0;
  virtual bool curUserHavePwd() const = 0;
  // Calls `onChange` in `receiver`'s life after every change; an empty connection when the
  // settings cannot tell of changes.
  virtual QMetaObject::Connection watchChanges(QObject* receiver, std::function<void()> onChange) const = 0;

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
