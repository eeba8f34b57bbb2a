#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

// A place in the settings window: the settings page and the anchor on it. The settings window
// scrolls there when a SetupLocationEvent or a tab change to the settings carries one.
// `lockApp` is an action, not a page; `setupMcp` is a page that the navigation does not list.
enum class SetupNavigationHandlerType {
  thisHost,
  account,
  general,
  control,
  safe,
  assistant,
  network,
  message,
  upgrade,
  lockApp,
  setupMcp,
};
enum class SetupAnchorNames { none, appAuth, autoRun, customPwdVerify, folderMapping, locakAccessRestriction, systemVerify };

// The analytics action sent when the page's navigation item is tapped.
inline QString setupNavigationLabel(SetupNavigationHandlerType type) {
  switch (type) {
    case SetupNavigationHandlerType::thisHost: return QStringLiteral("设置_本机信息");
    case SetupNavigationHandlerType::account: return QStringLiteral("设置_账号管理");
    case SetupNavigationHandlerType::general: return QStringLiteral("设置_常规");
    case SetupNavigationHandlerType::control: return QStringLiteral("设置_桌面远控");
    case SetupNavigationHandlerType::safe: return QStringLiteral("设置_安全");
    case SetupNavigationHandlerType::assistant: return QStringLiteral("设置_小Z助手");
    case SetupNavigationHandlerType::network: return QStringLiteral("设置_网络");
    case SetupNavigationHandlerType::message: return QStringLiteral("设置_消息提醒");
    case SetupNavigationHandlerType::upgrade: return QStringLiteral("设置_检测最新版本");
    case SetupNavigationHandlerType::lockApp: return QStringLiteral("设置_锁定");
    case SetupNavigationHandlerType::setupMcp: return QStringLiteral("设置_Mcp");
  }
  return {};
}

struct SetupAnchor {
  SetupNavigationHandlerType navigation = SetupNavigationHandlerType::general;
  SetupAnchorNames anchor = SetupAnchorNames::none;

  bool operator==(const SetupAnchor&) const = default;
};

Q_DECLARE_METATYPE(SetupAnchor)
