#include "plugin_item.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct PluginItemRow {
  const char16_t* name;
  const char16_t* usageAction;  // nullptr: no usage event
  int sortOrder;
  std::optional<PluginType> feature;
};

const std::array<PluginItemRow, 14>& itemRows() {
  static const std::array<PluginItemRow, 14> rows = {{
      {u"control", u"设备列表_远程桌面", 1, PluginType::desktop},
      {u"watch", u"设备列表_桌面观看", 2, PluginType::desktopWatch},
      {u"camera", u"设备列表_远程摄像头", 4, PluginType::camera},
      {u"file", u"设备列表_远程文件", 3, PluginType::file},
      {u"cmd", u"设备列表_远程CMD", 5, PluginType::cmd},
      {u"ssh", nullptr, 6, PluginType::ssh},
      {u"rdp", u"设备列表_远程RDP", 7, PluginType::rdp},
      {u"portforward", u"设备列表_端口映射", 8, PluginType::portforward},
      {u"extendScreen", u"设备列表_副屏", 9, std::nullopt},
      {u"log", nullptr, 0, std::nullopt},
      {u"domainVisit", nullptr, 0, std::nullopt},
      {u"screenWall", nullptr, 0, std::nullopt},
      {u"restart", nullptr, 0, std::nullopt},
      {u"powerOff", nullptr, 0, std::nullopt},
  }};
  return rows;
}

const PluginItemRow& itemRow(PluginItemType type) { return itemRows().at(static_cast<size_t>(type)); }

}  // namespace

QString toString(PluginItemType type) {
  return u"PluginItemType."_s + QString::fromUtf16(itemRow(type).name);
}

std::optional<QString> usageAction(PluginItemType type) {
  const char16_t* action = itemRow(type).usageAction;
  if (action == nullptr) {
    return std::nullopt;
  }
  return QString::fromUtf16(action);
}

int sortOrder(PluginItemType type) { return itemRow(type).sortOrder; }

std::optional<PluginType> supportedPluginType(PluginItemType type) { return itemRow(type).feature; }

bool PluginItemModel::isSupportPlugin(const FeatureSupportCheck& supportCheck) const {
  if (type == PluginItemType::extendScreen) {
    return true;
  }
  const auto feature = supportedPluginType(type);
  return feature && supportCheck && supportCheck(*feature);
}
