#include "ubw_notice_roots.h"

#include "sub_window_helper.h"
#include "ubw_ad_window_widget.h"
#include "ubw_badge_dl_control.h"

void installNoticeWindowRoots() {
  SubWindowHelper::installNoticeRoots(
      [](UBRootType rootType, const QCborMap& argument, vn::toolkit::WindowController* window) -> QWidget* {
        switch (rootType) {
          case UBRootType::deviceListControl:
            return new UbwBadgeDLControlWidget(argument, window != nullptr ? window->windowId() : 0);
          case UBRootType::badgeAttention:
            return new UbwBadgeAttentionWidget();
          case UBRootType::advertising:
            return new UbwAdWindowWidget(argument, window != nullptr ? window->windowId() : 0);
          default:
            return nullptr;
        }
      });
}
