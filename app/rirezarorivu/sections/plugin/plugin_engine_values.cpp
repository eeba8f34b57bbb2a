#include "plugin_engine_values.h"

namespace {

struct Values {
  bool fastCodeWithoutCode = false;
  double top = 0;
  double bottom = 0;
};

Values& values() {
  static Values engine;
  return engine;
}

}  // namespace

bool PluginEngineValues::fastCodeWithoutCode() { return values().fastCodeWithoutCode; }

void PluginEngineValues::setFastCodeWithoutCode(bool value) { values().fastCodeWithoutCode = value; }

double PluginEngineValues::safeAreaTop() { return values().top; }

double PluginEngineValues::safeAreaBottom() { return values().bottom; }

void PluginEngineValues::setSafeArea(double top, double bottom) {
  values().top = top;
  values().bottom = bottom;
}
