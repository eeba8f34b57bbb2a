#pragma once

#include <QtCore/QList>

#include "rd_keyboard_key_button_model.h"
#include "system_type.h"

// The two portrait pages of the custom keyboard: letters and digits, then symbols, navigation and
// function keys for the host's platform. Every call makes new rows.
class RdKeyboardPortraitVM final {
 public:
  RdKeyboardPortraitVM() = delete;

  using Page = QList<RdKeyboardRowModel>;
  static QList<Page> getPortraitCustomKeyboardData(SystemType platform);
  static Page _getPortraitCustomKeyboardFirstPageData();
  static Page _getPortraitCustomKeyboardSecondPageData(SystemType platform);
};
