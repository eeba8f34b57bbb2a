#pragma once

struct UsbIpLoginInfo;

namespace vn::app {

// What the USB-over-IP helper process sets for itself at start, around its login record.
class UsbIpHelperStart final {
 public:
  UsbIpHelperStart() = delete;

  // The helper is a guest of the main window's installation: the app-wide preferences and the
  // shared store read nothing and keep nothing in this process.
  static void switchOffAppStores();
  // The theme mode the support file names ("themeMode"); an unknown or missing name falls back
  // as the theme's names do.
  static void applyThemeMode(const UsbIpLoginInfo& login);
};

}  // namespace vn::app
