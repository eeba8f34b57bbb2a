#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class HostManagerVm;
class QWidget;
class VNHost;

// The columns of the host list's list style, in their canonical order; the stored column
// configuration uses the member names.
enum class DeviceColumnType {
  name,
  memo,
  group,
  fastcode,
  vornicVersion,
  macAddress,
  lastLoginIP,
  lastOnlineTime,
  operate
};

namespace DeviceColumnTypeExt {
QString columnName(DeviceColumnType type, const AppLocalizations& texts);
double baseWidth(DeviceColumnType type);
// "name", "memo", ...; none for an unknown member name.
QString memberName(DeviceColumnType type);
std::optional<DeviceColumnType> fromMemberName(const QString& name);
}  // namespace DeviceColumnTypeExt

class DeviceColumnTypeUtils final {
 public:
  DeviceColumnTypeUtils() = delete;

  static QList<DeviceColumnType> getAllColumnTypeList();
  // Every column the user can switch: all but the name column.
  static QList<DeviceColumnType> configColumnTypeList();
  static QList<DeviceColumnType> defaultColumnTypeList();
  static QList<DeviceColumnType> fastcodeDefaultColumnTypeList();

  // Shares `width` among `columns` (the room less 100 with `hasOperate`): each column gets its
  // base width plus an equal whole share of what is left, the last one the remainder, so they
  // fill the room exactly; columns that do not fit keep their base widths.
  static QMap<DeviceColumnType, double> calculateDeviceListWidth(
      const QList<DeviceColumnType>& columns, double width, bool hasOperate);
};

class DeviceItemUtils final {
 public:
  DeviceItemUtils() = delete;

  // The text a list column shows for the host ("-" for most empty fields).
  static QString getDeviceDetailItemText(DeviceColumnType column,
                                         const std::shared_ptr<VNHost>& host);

  // Powers the host on by its bound hardware: a socket (type 5) is switched (off, 10 s later on,
  // when its outlet is on; else only on), anything else is woken through the back end unless the
  // host needs a power-on password. Exactly one of failed, password needed or success is called,
  // later; `setWakeupingCallback` hears true when the power-on is under way. The result carries
  // no meaning (always false).
  static bool powerOnDevice(std::function<void()> failedCallback, std::shared_ptr<VNHost> host,
                            std::function<void()> needPasswordCallback,
                            std::function<void()> successCallback,
                            std::function<void(bool)> setWakeupingCallback);

  // Row actions (utils/device_item_utils_actions.cpp, library sections_hosts_item_actions).
  // Asks before deleting the host from the account or, for a partner-ID host, from the partner-ID
  // list (with its saved login data and visit code); the side panel closes either way.
  // `onSuccess` runs after a partner-ID removal that succeeded.
  static void deleteHost(QWidget* context, const std::shared_ptr<VNHost>& host, std::function<void()> onSuccess = {});
  // Asks, then unbinds this PC from the account; a refusal shows "Close Failed". `onUnbound`
  // runs once the unbinding succeeded and the local state was cleared.
  static QCoro::Task<> unbindLocalHost(QWidget* context, std::shared_ptr<VNHost> host,
                                       std::function<void()> onUnbound = {});
  // The unbind question: none when cancelled, else whether the stored password data is to be
  // cleared (true unless the keep option was ticked).
  static QCoro::Task<std::optional<bool>> showUnbindConfirmDialog(QString text, QWidget* context, QString title);
  // Unbinds without asking, clearing the stored password data (flows that have already asked).
  static QCoro::Task<bool> unbindLocalHostDirectly();
  static QCoro::Task<bool> _unbindLocalHost(bool clearPasswordData);
  static QCoro::Task<> _applyLocalStateAfterUnbind(HostManagerVm* vm, std::shared_ptr<VNHost> host);
  static void _clearLocalPluginStateAfterUnbind(const std::shared_ptr<VNHost>& host);
  static void _updateLocalHostSelection(HostManagerVm& vm);
  static HostManagerVm* _resolveHostManagerVm();
  // Whether the host's note may be edited in the row's group (`isRecentGroup`: the recent list).
  static bool canEditRemark(const std::shared_ptr<VNHost>& host, bool isRecentGroup);
  // Some host of the partner-ID list has the host's remote id.
  static bool isFastcodeListHost(const std::shared_ptr<VNHost>& host);
};
