#include "app_remote_config.h"

#include <QtCore/QVariant>

#include "safe_shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString mobileNetworkRemindKey() { return u"sp_key_mobile_network_remind"_s; }

}  // namespace

QCoro::Task<bool> AppRemoteConfig::getMobileNetworkRemind() {
  const QVariant stored = co_await SafeSharedPreferencesUtils::getData(mobileNetworkRemindKey());
  co_return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

QCoro::Task<> AppRemoteConfig::setMobileNetworkRemind(bool remind) {
  co_await SafeSharedPreferencesUtils::setData(mobileNetworkRemindKey(), remind);
}
