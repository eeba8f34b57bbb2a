#pragma once

class VNHost;

// How far a product plug-in of a host has come: not enabled, enabled and working, or enabled and
// failing. The status dots of the product tiles and the glyphs of the host rows show it.
enum class PexaPluginUiIndicator { off, success, failed };

// Reads the indicator of each product from the host record's status-code bits.
class PexaPluginUiIndicatorHelper final {
 public:
  PexaPluginUiIndicatorHelper() = delete;

  // Networking: enabled 0x80000, working 0x200000.
  static PexaPluginUiIndicator ofQfl(const VNHost& host);
  // Port mapping: enabled 0x100000, working 0x400000.
  static PexaPluginUiIndicator ofFnc(const VNHost& host);
};
