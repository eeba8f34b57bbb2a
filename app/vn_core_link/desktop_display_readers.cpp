#include "desktop_display_readers.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "console_print.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_link {

namespace {

RDisplaySettingItem copyMode(const DisplaySettingItem_& record) {
  RDisplaySettingItem item;
  item.width = record.width;
  item.height = record.height;
  item.color = record.colour;
  item.hiDPI = record.highDpi == 1 ? 1 : 0;
  return item;
}

}  // namespace

std::optional<QList<RDisplaySettingItem>> readDisplaySettings(
    VNCoreLinkControlDesktopInterface& binding, qint64 pluginId, qint64 channelId) {
  DisplaySettings_* list = binding.control_desktop_get_displaysettings(pluginId, channelId);
  if (list == nullptr) {
    return std::nullopt;
  }
  QList<RDisplaySettingItem> modes;
  try {
    const DisplaySettingItem_* items = list->items;
    if (items != nullptr) {
      modes.reserve(static_cast<qsizetype>(list->count));
      for (uint32_t i = 0; i < list->count; ++i) {
        modes.append(copyMode(items[i]));
      }
    }
  } catch (...) {
    binding.control_desktop_release_displaysettings(pluginId, list);
    throw;
  }
  binding.control_desktop_release_displaysettings(pluginId, list);
  return modes;
}

std::optional<RDisplaySettingItem> readCurrentDisplaySetting(
    VNCoreLinkControlDesktopInterface& binding, qint64 pluginId, qint64 channelId) {
  DisplaySettingItem_* mode = binding.control_desktop_get_current_displaysetting(pluginId, channelId);
  if (mode == nullptr) {
    return std::nullopt;
  }
  const RDisplaySettingItem item = copyMode(*mode);
  binding.control_desktop_release_displaysetting_item(pluginId, mode);
  return item;
}

std::optional<QVariantMap> readStatusText(const char* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    vn::c_adapter::debugPrint(u"status text is not a JSON object: "_s +
                              (error.error != QJsonParseError::NoError ? error.errorString()
                                                                       : u"not an object"_s));
    return std::nullopt;
  }
  return document.object().toVariantMap();
}

}  // namespace vn::core_link
