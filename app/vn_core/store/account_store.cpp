#include "account_store.h"

AccountStore& AccountStore::share() {
  static AccountStore store;
  return store;
}

bool AccountStore::takeNeedResetApi() {
  const bool value = _needResetApi;
  _needResetApi = false;
  return value;
}
