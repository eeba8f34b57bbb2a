#pragma once

// Values of one session engine that several of its screens share: whether the last partner-ID
// request went without a verification code (read by the session menus), and the window's top and
// bottom safe-area insets recorded by the connect screen at its first frame (read by the floating
// toolbar when its own insets read below 1).
class PluginEngineValues final {
 public:
  PluginEngineValues() = delete;

  static bool fastCodeWithoutCode();
  static void setFastCodeWithoutCode(bool value);

  static double safeAreaTop();
  static double safeAreaBottom();
  static void setSafeArea(double top, double bottom);
};
