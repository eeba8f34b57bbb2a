#pragma once

// Helpers of the session menu builders (the remote_desktop_vm_menu* and _more sources only).

#include <QtCore/QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

#include "app_localizations.h"
#include "bubble_menu_item_model.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "system_type.h"

// A text of the localisation tables, looked up when the toolbar draws.
#define RD_MENU_TEXT(key) [](const AppLocalizations& texts) -> std::optional<QString> { return texts.key(); }

namespace rd_menu {

inline std::shared_ptr<BubbleMenuItemModel> entry(std::optional<int> id, BubbleMenuType type,
                                                  BubbleMenuItemModel::TextBuilder title = {}) {
  auto model = std::make_shared<BubbleMenuItemModel>();
  model->id = id;
  model->type = type;
  model->titleBuilder = std::move(title);
  return model;
}

inline BubbleMenuItemModel::TextBuilder fixed(const QString& text) {
  return [text](const AppLocalizations&) -> std::optional<QString> { return text; };
}

// A channel property of the desktop connector as an integer; 0 without a connector or integer.
inline qint64 channelInteger(const std::shared_ptr<VNPluginDesktopConnector>& connector, RChannelPropertyType type) {
  if (!connector) return 0;
  const std::optional<PropertyValue> value = connector->_getChannelPropertyData(static_cast<int>(type));
  if (!value) return 0;
  if (const auto* v = std::get_if<qint32>(&*value)) return *v;
  if (const auto* v = std::get_if<quint32>(&*value)) return *v;
  if (const auto* v = std::get_if<qint64>(&*value)) return *v;
  return 0;
}

inline bool oneOf(std::optional<SystemType> platform, std::initializer_list<SystemType> set) {
  if (!platform) return false;
  for (SystemType type : set) {
    if (*platform == type) return true;
  }
  return false;
}

}  // namespace rd_menu
