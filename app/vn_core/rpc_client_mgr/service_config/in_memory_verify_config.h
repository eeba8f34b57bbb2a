#pragma once

#include <QtCore/QObject>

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
  QObject* listenable() const override { return const_cast<InMemoryVerifyConfig*>(this); }
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips = QString()) override;
  void setUseSystemUser(bool on) override;

 Q_SIGNALS:
  void changed();

 private:
  bool _useSystemUser = true;
  bool _curUserHavePwd = true;
  bool _useCustomPassword = false;
};
