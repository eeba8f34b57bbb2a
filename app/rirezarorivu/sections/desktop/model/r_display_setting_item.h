#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

#include "desktop_display_readers.h"
#include "rd_setting_enums.h"

class AppLocalizations;

// A display setting together with the side whose display it follows.
struct RDisplaySettingType {
  int width = 0;
  int height = 0;
  int color = 0;
  int hiDPI = 0;
  RdisplayFollowSettingType followType = RdisplayFollowSettingType::followVnrcDisplay;
  bool isSplitScreen = false;
  int screenIndex = 0;
  int channelId = 0;
  bool origin = false;

  RDisplaySettingItem toRDisplaySettingItem() const;
  // {"width", "height", "color", "hiDPI", "followType" (its index), "origin", "isSplitScreen",
  // "screenIndex", "channelId"}.
  QByteArray toJson() const;
  QString toString() const;
  // The menu text: which side it follows, then "W x H" when both are known, then " (HiDPI)".
  QString displaySettingToString(const AppLocalizations& texts) const;
};

// The item as a setting of the remote's own display; each absent argument keeps the item's value.
RDisplaySettingType toRDisplaySettingType(const RDisplaySettingItem& item, std::optional<int> channelId = std::nullopt,
                                          std::optional<bool> isSplitScreen = std::nullopt,
                                          std::optional<int> screenIndex = std::nullopt);

// The session's default window size and where the window goes.
struct DesktopWindowSizeResult {
  QSizeF Size;
  QPointF Offset;
};

