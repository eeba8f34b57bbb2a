/*
 * Maps a notice type to its tint, glyph and glyph colour, and sets the text looks shared by all
 * types.
 */
#include "notice/notice_widget_style.h"

#include "k_color.h"

NoticeWidgetStyle NoticeWidgetStyle::errorStyle() {
  return {KColor::pexaredLight(), PexaIconData(59171), QColor(KColor::kRed)};
}

NoticeWidgetStyle NoticeWidgetStyle::warningStyle() {
  return {KColor::warningLight(), PexaIconData(59172), QColor(KColor::kOrange)};
}

NoticeWidgetStyle NoticeWidgetStyle::successStyle() {
  return {KColor::successLight(), PexaIconData(59168), QColor(KColor::kGreen)};
}

NoticeWidgetStyle NoticeWidgetStyle::normalStyle() {
  // Uses the same glyph as warningStyle(); only the tint and the glyph colour tell the two apart.
  return {KColor::pexablueLight(), PexaIconData(59172), QColor(KColor::kBlue)};
}

NoticeWidgetStyle NoticeWidgetStyle::forType(std::optional<NoticeType> type) {
  if (!type) return normalStyle();
  switch (*type) {
    case NoticeType::error:
      return errorStyle();
    case NoticeType::warning:
      return warningStyle();
    case NoticeType::success:
      return successStyle();
    case NoticeType::info:
      break;
  }
  return normalStyle();
}

vn::kit::KitTextLook NoticeWidgetStyle::titleStyle() {
  // The height is a factor of the size: 14 times 1.428571 gives the 20 pixel line, as 12 times
  // 1.666667 does for the content.
  return {.size = 14, .weight = QFont::Bold, .height = 1.4285714285714286};
}

vn::kit::KitTextLook NoticeWidgetStyle::contentStyle() { return {.size = 12, .height = 1.6666666666666667}; }
