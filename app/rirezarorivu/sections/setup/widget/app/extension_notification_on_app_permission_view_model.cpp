// AppPermissionViewModel's notification permission, asked of the app's native side.
#include <QtCore/QVariant>

#include <optional>

#include "app_permission_model.h"
#include "vn_method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<bool> askTrue(QString method) {
  const std::optional<QString> message = QString();
  const QVariant answer = co_await VNMethodChannel::invoke(method, message);
  co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

}  // namespace

QCoro::Task<AppPermissionStatus> AppPermissionViewModel::getNotificationStatus() {
  const QString method = u"getNotificationPermission"_s;
  const bool granted = co_await askTrue(method);
  co_return granted ? AppPermissionStatus::granted : AppPermissionStatus::denied;
}

QCoro::Task<AppPermissionStatus> AppPermissionViewModel::requestEnableNotification() {
  const QString method = u"requestEnableNotification"_s;
  const bool granted = co_await askTrue(method);
  co_return granted ? AppPermissionStatus::granted : AppPermissionStatus::denied;
}

QCoro::Task<bool> AppPermissionViewModel::openNotificationSettings() {
  const QString method = u"openNotificationSettings"_s;
  const bool opened = co_await askTrue(method);
  co_return opened;
}
