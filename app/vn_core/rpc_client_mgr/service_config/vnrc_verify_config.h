#pragma once

#include <functional>

#include "credit_verify_config.h"

class IVNRcConfigModel;

// The verification configuration of this host, over the remote-control settings view model.
// Its one rule of its own: while the service link is on but the main client is not connected, a
// change is refused ("Controlled configuration service is unavailable"), so the pages never
// believe a setting was applied that the service never saw.
class VnrcVerifyConfig final : public CreditVerifyConfig {
 public:
  // Whether changes may be written now; the default asks the main service client (true with the
  // link off, else whether it is connected).
  using WritableCheck = std::function<bool()>;

  explicit VnrcVerifyConfig(IVNRcConfigModel& model, WritableCheck writable = {});

  bool useCustomPassword() const override;
  bool useSystemUser() const override;
  bool curUserHavePwd() const override;
  // The settings view model's own changes.
  QMetaObject::Connection watchChanges(QObject* receiver, std::function<void()> onChange) const override;
  void setUseCustomPassword(const std::optional<QString>& password,
                            const QString& tips = QString()) override;
  void setUseSystemUser(bool on) override;

 private:
  void _ensureRpcConnected() const;

  IVNRcConfigModel& _model;
  WritableCheck _writable;
};
