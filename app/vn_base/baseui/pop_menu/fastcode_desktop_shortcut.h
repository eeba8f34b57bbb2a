#pragma once

#include <QtCore/QString>

// One record of the fast-code history, as far as its context menu reads it.
struct FastcodeMenuRecord {
  // Empty when missing.
  QString sFastCode;
  // The user's remark, empty when none.
  QString sRemark;
  // The remote-feature type number.
  int nPluginType = 0;
};
