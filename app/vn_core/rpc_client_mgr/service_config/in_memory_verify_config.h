#pragma once

#include <QtCore/QObject>

#include <utility>

#include "credit_verify_config.h"

// Verification settings that live only in memory: what the authorisation dialog edits when no
// settings view model can be reached (a page outside the main window). Nothing is written
// anywhere else; every change is told through `changed()`.
class InMemoryVerifyConfig final : public QObject, public CreditVerifyConfig {
  Q_OBJECT

 public:
  explicit InMemoryVerifyConfig(QObject* parent = nullptr) : QObject(parent) {}

  bool useCustomPassword() const override { return _useCustomPassword; }
  bool useSystemUser() const override { return _useSystemUser; }
  bool curUserHavePwd() const override { return _curUserHavePwd; }
  QMetaObject::Connection watchChanges(QObject* receiver, std::function<void()> onChange) const override {
    return connect(this, &InMemoryVerifyConfig::changed, receiver, std::move(onChange));
  }
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips = QString()) override;
  void setUseSystemUser(bool on) override;

 Q_SIGNALS:
  void changed();

 private:
  bool _useSystemUser = true;
  bool _curUserHavePwd = true;
  bool _useCustomPassword = false;
};
