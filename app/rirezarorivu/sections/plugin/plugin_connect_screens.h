#pragma once

// Installs the feature connect screen as the screen of every session tab. The program calls it
// once before a session window engine builds its tabs.
class PluginConnectScreens final {
 public:
  PluginConnectScreens() = delete;
  static void install();
};
