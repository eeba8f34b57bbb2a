// The per-account key-value store, kept in the local data so that it lives with the account.

#include "i_pexa_store.h"
#include "p_file_store.h"
#include "pexa_path_define.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kConfigStoreKey = u"configStore"_s;

}  // namespace

std::shared_ptr<IPexaStore> VNAccount::configStore() const {
  const QVariant entry = _localData.value(kConfigStoreKey);
  if (entry.metaType() != QMetaType::fromType<std::shared_ptr<IPexaStore>>()) {
    return nullptr;
  }
  return entry.value<std::shared_ptr<IPexaStore>>();
}

void VNAccount::setConfigStore(std::shared_ptr<IPexaStore> store) {
  if (!store) {
    _localData.remove(kConfigStoreKey);
    return;
  }
  _localData.insert(kConfigStoreKey, QVariant::fromValue(std::move(store)));
}

bool VNAccount::_configStoreInit() {
  const std::optional<QString> dir = PPathDefine::getAccountDir(name(), true);
  if (dir) setConfigStore(std::make_shared<PFileStore>(*dir, u"config"_s));
  return true;
}
