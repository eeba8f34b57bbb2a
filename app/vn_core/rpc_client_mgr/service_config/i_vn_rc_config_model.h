#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

// What the verification settings need of the remote-control settings view model
// (`VNRcConfigModel`): its access-password and Windows-user settings, each setter writing through
// to the service's configuration and notifying the model's listeners.
class IVNRcConfigModel {
 public:
  virtual ~IVNRcConfigModel() = default;

  virtual bool useCustomPassword() const = 0;
  // False when unset.
  virtual bool useSystemUser() const = 0;
  // Whether the current Windows user has a password; false when unset.
  virtual bool curUserHavePwd() const = 0;

  // On exactly when a password is given (stored with `tips`); none turns it off with the empty
  // password.
  virtual void setUseCustomPassword(const std::optional<QString>& password,
                                    const QString& tips) = 0;
  virtual void setUseSystemUser(bool on) = 0;
  // Calls `onChange` in `receiver`'s life after every change of the model; a model that tells
  // of no changes answers an empty connection.
  virtual QMetaObject::Connection watchChanges(QObject* /*receiver*/, std::function<void()> /*onChange*/) {
    return {};
  }
};
