#pragma once

// Helpers of the session menu builders (the remote_desktop_vm_menu* and _more sources only).

#include <QtCore/QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

#include "app_localizations.h"
#include "bubble_menu_group_model.h"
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

inline std::shared_ptr<BubbleMenuItemKey> freshKey() { return std::make_shared<BubbleMenuItemKey>(); }

// A choice of a section or an option list.
template <typename T>
BubbleMenuGroupModel option(T value, BubbleMenuItemModel::TextBuilder label) {
  BubbleMenuGroupModel model;
  model.value = QVariant::fromValue(value);
  model.optionLabelBuilder = std::move(label);
  return model;
}

// The glyphs of the app's icon font that the menus name, by code point.
namespace glyph {
constexpr int kToolbar = 59141;
constexpr int kScreen = 59151;
constexpr int kWheel = 59205;
constexpr int kFullScreen = 59138;
constexpr int kExitFullScreen = 59139;
constexpr int kMobileMode = 59215;
constexpr int kFile = 59219;
constexpr int kScreenSwitch = 59220;
constexpr int kMore = 59225;
constexpr int kRecording = 59226;
constexpr int kExit = 59227;
constexpr int kKeyMouse = 59228;
constexpr int kDesktop = 59229;
constexpr int kUpdate = 59237;
constexpr int kVoicing = 59239;
constexpr int kSecurity = 59240;
constexpr int kInteraction = 59241;
constexpr int kPrivacy = 59266;
// The standard cancel icon: the close glyph of the app font.
constexpr int kCancel = 59361;
}  // namespace glyph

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
