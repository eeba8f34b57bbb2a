#pragma once

// Told after a change of one of the app settings that listeners hear about.
class IVNConfigListener {
 public:
  virtual ~IVNConfigListener() = default;
  virtual void onVNConfigChanged() = 0;
};
