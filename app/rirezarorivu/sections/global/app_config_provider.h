#pragma once

// Page switches of this build, read at each use.
class AppConfigProvider final {
 public:
  AppConfigProvider() = delete;

  // The maker's activity page and its entry: at home only.
  static bool isShowPexaVornPage();
  // The MCP server page, on Windows 10 or later.
  static bool isShowTarvelMCPPage();
  // Smart hardware in the settings, and the drag-and-resize frame of the main window.
  static bool isShowSmartHardwareInSetting() { return true; }
  // The "My Benefits" entry of the account panel (the PC client): at home only.
  static bool isShowMyBenefits();
  // The companion agent page, on Windows 10 or later.
  static bool isShowNabbitPage();
};
