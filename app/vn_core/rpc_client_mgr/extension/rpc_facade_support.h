#pragma once

#include <QtCore/QString>

#include <utility>

#include "vn_owned_rpc_client_mgr_base.h"

// The rules every facade operation follows. An operation runs its native call only while its
// owner's link is supported and otherwise answers a fixed default at once; whether the client is
// connected is not asked here (the library answers that for itself).

template <typename T, typename Call>
T _rpcGuard(const VnOwnedRpcClientMgrBase& owner, T defaultValue, Call&& call) {
  if (!owner.supportRpc()) {
    return defaultValue;
  }
  return std::forward<Call>(call)();
}

template <typename Call>
void _rpcVoidGuard(const VnOwnedRpcClientMgrBase& owner, Call&& call) {
  if (owner.supportRpc()) {
    std::forward<Call>(call)();
  }
}

// A text the library handed over and wants back: copied, then given back with
// vn_rpc_client_release_string; the null pointer gives the empty text and nothing is released.
QString _releaseRpcString(const VnOwnedRpcClientMgrBase& owner, char* pointer);

// A text that stays the library's: copied only; the null pointer gives the empty text.
QString copyRpcString(const char* pointer);
