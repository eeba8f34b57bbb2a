#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace AppListMixin {

inline constexpr auto kAppMergeUseGuideKey = u"app_merge_use_guide";

enum class DeviceAppsGuideType { use };
// "DeviceAppsGuideType." and the member name.
QString deviceAppsGuideTypeName(DeviceAppsGuideType type);

// The dialog itself, replaceable for tests: true confirmed, false or none otherwise.
using DeviceAppsGuideDialog = std::function<QCoro::Task<std::optional<bool>>(QWidget* context)>;
DeviceAppsGuideDialog& deviceAppsGuideDialogHook();

// In front of the first opening of a quick app: once ever (the preference is stored before the
// dialog shows, whatever the answer), the feature guide "Seamless Device Fusion"; the action runs
// at once when the guide was shown before, or after the user confirmed it.
QCoro::Task<> showDeviceAppsGuideDialog(QPointer<QWidget> context, std::function<void()> action,
                                        DeviceAppsGuideType type = DeviceAppsGuideType::use);

}  // namespace AppListMixin
