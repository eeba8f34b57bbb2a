#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_item.h"
#include "plugin_type.h"

class QWidget;
class VNHost;

// The named options of a connect through the entry checks.
struct PluginConnectRequest {
  bool apiRequest = false;
  // Called with the task id and the reason when the connect is refused for being this device or
  // by the single-point login.
  std::function<void(const std::optional<QString>& taskId, const QString& reason)> failedTaskFun;
  std::optional<QString> seamlessPath;
  std::function<void(const QString& windowId, const QString& taskId)> successTaskFun;
  std::optional<QString> taskId;
};

// The checks run before a feature of a host is opened in a session window: not this device, a
// controllable platform, the single-point login, the feature's support, the mobile grant; and the
// first seamless use of a host. Then the session-window opener is asked for the connect window.
class VnPluginConnectUtils final {
 public:
  VnPluginConnectUtils() = delete;

  static constexpr auto kSelfConnectReason = u"Cannot remote local host with fastcode.";
  static constexpr auto kSinglePointReason = u"No single authorization available. Unable to connect.";

  // The feature a host panel item opens; none for items that open nothing.
  static std::optional<PluginType> itemPluginType(PluginItemType item);
  static QCoro::Task<> pluginItemConnect(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                         PluginItemModel item, std::function<bool()> beforeConnectFn = {});
  static QCoro::Task<> pluginConnect(QPointer<QWidget> context, std::shared_ptr<VNHost> host, PluginType type,
                                     PluginConnectRequest request = {});

  static QCoro::Task<bool> _checkMobileGrant(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                             PluginType type);
  // True for the first seamless use of the host by the signed-in account (and records it).
  static QCoro::Task<bool> _checkFistsSeamless(std::shared_ptr<VNHost> host);
};
