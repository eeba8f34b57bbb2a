#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

#include "account_mgr_listeners.h"
#include "login_state.h"

class VNAccount;

// Base of the view models that follow the account manager: a change notifier that registers
// itself with the manager as a weakly held listener when it is made, so that it hears the
// manager while it lives and drops out of the manager's list once it is gone.
class AccountBaseListener : public QObject, public IAccountMgrStateListener, public IAccountMgrInfoListener {
  Q_OBJECT

 public:
  // How a listener reaches the account manager (its weak listener list); the manager installs
  // it. Until then listeners are made without being registered anywhere.
  using Registrar = std::function<void(std::weak_ptr<AccountBaseListener> listener)>;
  static void setRegistrar(Registrar registrar);

  explicit AccountBaseListener(QObject* parent = nullptr);
  ~AccountBaseListener() override;

  void accountMgrStateModify(LoginState) override {}
  void accountMgrInfoModify(VNAccount&) override {}

  // The weak handle the manager holds; it expires when this object goes.
  std::weak_ptr<AccountBaseListener> weakHandle() const { return _self; }

 Q_SIGNALS:
  void changed();

 private:
  // Owns nothing: it only gives the manager a handle that expires with this object.
  std::shared_ptr<AccountBaseListener> _self;
};
