// The choice lists that the desktop menu and the split-screen resolution menu hang under their
// entries: resolutions, the two virtual-screen actions and the screens to switch to.
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "app_localizations.h"
#include "bubble_menu_group_model.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "safe_cast.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A virtual-screen request waits this long for the core's status before the actions open again.
constexpr qint64 kVirtualScreenPendingMs = 6000;

BubbleMenuGroupModel listChoice(QVariant value, std::function<std::optional<QString>(const AppLocalizations&)> label) {
  BubbleMenuGroupModel model;
  model.value = std::move(value);
  model.optionLabelBuilder = std::move(label);
  return model;
}

}  // namespace

QString RemoteDesktopVM::_displaySettingToString(const RDisplaySettingItem& item, const AppLocalizations& texts) const {
  QString text = QString::number(item.width) + u" x "_s + QString::number(item.height);
  if (item.origin) text += u" ("_s + texts.origin() + u")"_s;
  if (item.hiDPI == 1) text += u" (HiDPI)"_s;
  return text;
}

QList<BubbleMenuGroupModel> RemoteDesktopVM::_listNewResolutionList(int channelId, bool isSplitScreen,
                                                                    int screenIndex) const {
  bool displayWithControl = false;
  QList<RDisplaySettingItem> current;
  QList<RDisplaySettingItem> saved;
  std::optional<RDisplaySettingItem> origin;
  int localWidth = 0;
  int localHeight = 0;
  if (!isSplitScreen) {
    displayWithControl = propertyData.currentDisplayWithControl;
    current = propertyData.displaySettingList;
    saved = propertyData.displaySettingListAtStart;
    origin = propertyData.originDisplaySetting;
    localWidth = static_cast<int>(propertyData.lastDeviceWidth);
    localHeight = static_cast<int>(propertyData.lastDeviceHeight);
  } else {
    // A screen without split-screen data is built from an empty record of its channel, this
    // build only.
    const QHash<int, RdMenuSplitScreenDisplays> windows =
        splitScreenDisplays ? splitScreenDisplays() : QHash<int, RdMenuSplitScreenDisplays>();
    const auto found = windows.constFind(screenIndex);
    if (found != windows.cend()) {
      current = found->displaySettingList;
      saved = found->displaySettingListAtStart;
      origin = found->originDisplaySetting;
    }
  }

  QList<BubbleMenuGroupModel> list;
  if (isSupportFollowDisplay && !propertyData.splitScreenEnable && !isSplitScreen) {
    RDisplaySettingType local;
    local.followType = RdisplayFollowSettingType::followVnccDisplay;
    local.width = localWidth;
    local.height = localHeight;
    list.append(listChoice(QVariant::fromValue(local),
                       [local](const AppLocalizations& texts) { return local.displaySettingToString(texts); }));
  }
  // The follow-remote choice carries the list's own screen, so that a split screen's choice goes
  // back to that screen's channel.
  RDisplaySettingType remote;
  remote.followType = RdisplayFollowSettingType::followVnrcDisplay;
  remote.origin = true;
  remote.color = 0;
  remote.width = origin ? origin->width : 0;
  remote.height = origin ? origin->height : 0;
  remote.hiDPI = origin ? origin->hiDPI : 0;
  remote.isSplitScreen = isSplitScreen;
  remote.screenIndex = isSplitScreen ? screenIndex : 0;
  remote.channelId = isSplitScreen ? channelId : 0;
  list.append(listChoice(QVariant::fromValue(remote),
                     [remote](const AppLocalizations& texts) { return remote.displaySettingToString(texts); }));

  const QList<RDisplaySettingItem>& offered = displayWithControl && isSupportFollowDisplay ? saved : current;
  for (const RDisplaySettingItem& item : offered) {
    if (item.origin) continue;
    const RDisplaySettingType value = toRDisplaySettingType(item, channelId, isSplitScreen, screenIndex);
    list.append(listChoice(QVariant::fromValue(value), [this, item](const AppLocalizations& texts) {
      return _displaySettingToString(item, texts);
    }));
  }
  return list;
}

QList<BubbleMenuGroupModel> RemoteDesktopVM::_buildRemoteVirtualScreenActionList() const {
  const auto connector = _interface();
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetExtendDisplayStatus() : std::nullopt;
  const bool support = status && SafeCast::toBool(status->value(u"support"_s));
  const bool canChange = status && SafeCast::toBool(status->value(u"can_change"_s));
  const qint64 currentCount = status ? SafeCast::toInt(status->value(u"current_count"_s)) : 0;
  const bool pending =
      extendDisplayCtrlTick && *extendDisplayCtrlTick != 0 && vn::toolkit::monotonicMs() - *extendDisplayCtrlTick < kVirtualScreenPendingMs;
  const bool windowsHost = expressPlatform() == SystemType::windows;
  const auto unsupported = [windowsHost](const AppLocalizations& texts) -> std::optional<QString> {
    return windowsHost ? texts.rdMenuRemoteVirtualScreenClientNotSupport() : texts.unSupportVirtualScreen();
  };

  BubbleMenuGroupModel add = listChoice(QVariant::fromValue(RemoteVirtualScreenType::add),
                                    [](const AppLocalizations& texts) { return texts.rdMenuRemoteVirtualScreenAdd(); });
  if (!support || pending) {
    // While a request waits there is no text of its own: the tip is that of no support.
    add.disabled = true;
    add.tipsBuilder = unsupported;
  } else if (!canChange) {
    add.disabled = true;
    add.tipsBuilder = [](const AppLocalizations& texts) -> std::optional<QString> {
      return texts.rdMenuRemoteVirtualScreenCannotChange();
    };
  } else if (currentCount < 3) {
    add.tipsBuilder = [](const AppLocalizations&) -> std::optional<QString> { return QString(); };
  } else {
    add.disabled = true;
    add.tipsBuilder = [](const AppLocalizations& texts) -> std::optional<QString> {
      return texts.rdMenuRemoteVirtualScreenCountLimit();
    };
  }
  BubbleMenuGroupModel del = listChoice(QVariant::fromValue(RemoteVirtualScreenType::del),
                                    [](const AppLocalizations& texts) { return texts.rdMenuRemoteVirtualScreenDel(); });
  del.disabled = !(support && canChange && currentCount != 0 && !pending);
  return {add, del};
}

QList<BubbleMenuGroupModel> RemoteDesktopVM::_buildScreenList() const {
  QList<BubbleMenuGroupModel> list;
  int physical = 0;
  int virtualCount = 0;
  const QList<RDisplayDetail>& details = *displayDetails;
  for (int i = 0; i < propertyData.screenCount; ++i) {
    const bool isVirtual = propertyData.lastRemoteVirtualScreenCount > 0 && i < details.size() && details.at(i).idd;
    const int number = isVirtual ? ++virtualCount : ++physical;
    BubbleMenuGroupModel model = listChoice(i, [isVirtual, number](const AppLocalizations& texts) -> std::optional<QString> {
      return (isVirtual ? texts.rdMenuRemoteVirtualScreen() : texts.rdMenuScreen()) + QString::number(number);
    });
    model.optionIcon = PexaIconData(rd_menu::glyph::kScreen);
    list.append(model);
  }
  return list;
}
