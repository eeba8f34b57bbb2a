/*
 * Reads the shared sub-window record's text id as a number: " 7 " gives 7, "main" gives no value.
 */
#include "chrome_window_id_p.h"

#include "app_sub_window_manger.h"

namespace vn::chrome {

std::optional<qint64> numericWindowId() {
  const std::optional<QString> id = AppSubWindowManger::share().windowId();
  if (!id) return std::nullopt;
  bool ok = false;
  const qint64 value = id->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace vn::chrome
