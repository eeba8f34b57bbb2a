#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>

#include <optional>

#include "icon/pexa_icon_data.h"
#include "kit/kit_text.h"

enum class NoticeType { info, success, warning, error };

// The tint, glyph and glyph colour of a notice bar of one type.
struct NoticeWidgetStyle {
  QColor backgroundColor;
  PexaIconData icon;
  QColor iconColor;

  static NoticeWidgetStyle errorStyle();
  static NoticeWidgetStyle warningStyle();
  static NoticeWidgetStyle successStyle();
  static NoticeWidgetStyle normalStyle();
  // The style of `type`; info and no type look the same.
  static NoticeWidgetStyle forType(std::optional<NoticeType> type);

  // Size 14, bold, lines 20 high.
  static vn::kit::KitTextLook titleStyle();
  // Size 12, lines 20 high.
  static vn::kit::KitTextLook contentStyle();
  // 12 left and right; 16 above and below with a content, 9 without.
  static QMargins contentPadding() { return {12, 16, 12, 16}; }
  static QMargins noContentPadding() { return {12, 9, 12, 9}; }
};
