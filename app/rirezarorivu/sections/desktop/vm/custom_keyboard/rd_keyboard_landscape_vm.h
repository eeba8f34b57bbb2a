#pragma once

#include <QtCore/QList>

#include "rd_keyboard_key_button_model.h"
#include "system_type.h"

// The landscape layout of the custom keyboard for the remote host's platform (`windows` for a
// session without a host). Widths and heights are relative weights; every call makes new rows.
class RdKeyboardLandscapeVM final {
 public:
  RdKeyboardLandscapeVM() = delete;

  static double getStandardKeyWidth(SystemType platform);
  static double getShiftWidth(SystemType platform);
  static double getEnterWidth(SystemType platform);
  static double getBackspaceWidth(SystemType platform);
  static double getSpaceWidth(SystemType platform);

  // Six rows; `largeScreen` adds Delete and a navigation column, `includeMouseKeys` Delete and
  // the three mouse buttons to the first row.
  static QList<RdKeyboardRowModel> getLandscapeCustomKeyboardData(SystemType platform, bool largeScreen,
                                                                  bool includeMouseKeys = false);
};
