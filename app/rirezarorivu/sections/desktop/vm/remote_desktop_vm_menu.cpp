// The support tests of the picture settings that the menus and the switch operations share. They
// read the current state only; a missing connector, host or property gives the negative answer.
#include <QtCore/QString>

#include <algorithm>
#include <variant>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

using rd_menu::channelInteger;

double RemoteDesktopVM::maxFps() const {
  const auto connector = _interface();
  return connector ? static_cast<double>(connector->maxFps()) : 30.0;
}

int RemoteDesktopVM::checkCurrentDisplaySupportedSize(bool checkCurrent) const {
  RDisplaySettingItem current = propertyData.currentDisplaySetting;
  if (checkCurrent) {
    if (const auto connector = _interface()) {
      if (const std::optional<RDisplaySettingItem> read = connector->getCurrentDisplaySetting(0)) current = *read;
    }
  }
  int size = current.maxPixelSize();
  if (propertyData.splitScreenEnable && splitScreenDisplays) {
    const QHash<int, RdMenuSplitScreenDisplays> windows = splitScreenDisplays();
    for (const RdMenuSplitScreenDisplays& window : windows) size = std::max(size, window.currentDisplaySetting.maxPixelSize());
  }
  return size;
}

bool RemoteDesktopVM::isClientSupportPRTC() const {
  return channelInteger(_interface(), RChannelPropertyType::iClientSupportPRTC) != 0;
}

bool RemoteDesktopVM::canOpenLockFps() const { return propertyData.screenShowStatus == ScreenShowStatus::single; }

QString RemoteDesktopVM::lockFpsTip(const AppLocalizations& texts) const {
  return canOpenLockFps() ? texts.rdMenuFpsLockTip() : texts.rdMenuFpsLockTipunable1();
}

bool RemoteDesktopVM::isDisableBitrate() const {
  const auto platform = expressPlatform();
  return (platform == SystemType::windows || platform == SystemType::macos) &&
         propertyData.currentDesktopMode != DesktopMode::game;
}

QString RemoteDesktopVM::hdrTips() const {
  const RdPropertyData& p = propertyData;
  if (!p.isCurrentHEVC) return l10n().rdMenuHDRTipControlSideNotSupport();
  if (!p.isControlMonitorUseHdr) return l10n().rdMenuHDRTipControlDisplayNotSupport();
  if (!p.isClientMonitorSupportHdr) return l10n().rdMenuHDRTipClientDisplayNotSupport();
  if (!p.isClientSupportHdrEnc) return l10n().rdMenuHDRTipClientSideNotSupport();
  if (p.isControlSupportHdrDec) return QString();
  return l10n().rdMenuHDRTipControlSideNotSupport();
}
