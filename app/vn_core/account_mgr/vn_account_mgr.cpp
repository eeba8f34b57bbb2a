#include "vn_account_mgr.h"

#include "vn_account.h"

using namespace Qt::StringLiterals;

namespace {
std::shared_ptr<VNAccountMgr>& shareSlot() {
  static std::shared_ptr<VNAccountMgr> slot;
  return slot;
}
}  // namespace

VNAccountMgr::VNAccountMgr(Passkey) {}

VNAccountMgr::~VNAccountMgr() = default;

std::shared_ptr<VNAccountMgr> VNAccountMgr::shared() {
  auto& slot = shareSlot();
  if (!slot) slot = std::make_shared<VNAccountMgr>(Passkey{});
  return slot;
}

VNAccountMgr& VNAccountMgr::share() { return *shared(); }

void VNAccountMgr::_resetShareForTest() { shareSlot().reset(); }

LoginState VNAccountMgr::state() const {
  return _currentAccount ? _currentAccount->state() : LoginState::logout;
}

void VNAccountMgr::setState(LoginState state) {
  if (_currentAccount) _currentAccount->_state(state);
}
