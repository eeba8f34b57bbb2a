#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "credit_long_connect_info.h"

class ICreditListener;
class ICreditApplyOpenNotifyListener;

// Receives the pushed authorisation events, keeps those meant for the signed-in account and
// hands each on as a plain record to the callbacks of whoever attached (the home view model).
class CreditLongConnectManager final {
 public:
  using InfoCallback = std::function<void(const CreditLongConnectInfo&)>;
  using SettingCallback = std::function<void(const CreditSettingDispatchInfo&)>;

  // The seven callbacks, in the push topics' order.
  struct Callbacks {
    InfoCallback apply;
    InfoCallback prohibit;
    InfoCallback firstDevice;
    SettingCallback qrcodeScanSuccess;
    InfoCallback otherRemote;
    InfoCallback close;
    SettingCallback applyOpenNotify;
  };

  // What the manager reads of other subsystems; empty members are the real owners.
  struct Services {
    std::function<QString()> currentUserId;  // the signed-in account's, "" when none
    std::function<QString()> language;       // "zh_cn", "en" or "zh_tw"
    // Deletes the signed-in account's kept keys (without waiting); set by the engine's model.
    std::function<void()> deleteCreditLocalKeys;
    // Registers the listeners with the push channel; tests keep them instead.
    std::function<void(std::shared_ptr<ICreditListener>, std::shared_ptr<ICreditApplyOpenNotifyListener>)>
        registerListeners;
  };

  static CreditLongConnectManager& share();

  void attachCredit(Callbacks callbacks);
  void detachCredit();
  void setServices(Services services) { _services = std::move(services); }

  void _handleCreditAuthApply(const dto::CreditAuthDispatch& message);
  void _handleCreditAuthProhibit(const dto::CreditAuthDispatch& message);
  void _handleCreditAuthFirstDevice(const dto::CreditAuthDispatch& message);
  void _handleCreditQrcodeScanSuccess(const dto::CreditSettingDispatch& message);
  void _handleCreditOtherRemote(const dto::CreditAuthDispatch& message);
  void _handleCreditClose(const dto::CreditAuthDispatch& message);
  void _handleCreditApplyOpenNotify(const dto::CreditSettingDispatch& message);

  // "***" and the last four digits when longer than four, else "***".
  static QString maskRemoteId(qint64 remoteId);

 private:
  CreditLongConnectManager() = default;
  bool _isCurrentUser(qint64 userId) const;
  CreditLongConnectInfo _info(const dto::CreditAuthDispatch& message) const;
  void _register(std::shared_ptr<ICreditListener> credit, std::shared_ptr<ICreditApplyOpenNotifyListener> applyOpen);

  Callbacks _callbacks;
  Services _services;
};
