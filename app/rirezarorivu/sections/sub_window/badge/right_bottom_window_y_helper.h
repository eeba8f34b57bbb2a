#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "rb_window_y_model.h"

// What an engine tells the main window's bottom-right stack. Each completes when the main window
// has answered; a failed call is logged, never thrown, so a closing window always closes.
class RightBottomWindowYHelper final {
 public:
  RightBottomWindowYHelper() = delete;

  static QCoro::Task<> update(RBWindowYModel model);
  static QCoro::Task<> deleteWindow(QString keyCode);
};
