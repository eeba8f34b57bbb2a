#pragma once

#include <QtCore/QVariantMap>

#include <optional>

#include "plugin_type.h"

enum class RemoteDesktopUbwKmStatusWindowType { wating, reject, notaccept, accept, request, nopermission, nopermissionrequest };

// The record of a session that the notice windows of other engines receive.
struct RemoteDesktopInfoModel {
  std::optional<QString> remoteId;
  std::optional<QString> fastCode;
  std::optional<PluginType> pluginType;
  std::optional<RemoteDesktopUbwKmStatusWindowType> status;

  QVariantMap toJsonFullMap() const;
  // An index that is not an integer counts as 0; one outside its enumeration throws
  // std::out_of_range.
  static RemoteDesktopInfoModel fromFullJson(const QVariantMap& json);
};
