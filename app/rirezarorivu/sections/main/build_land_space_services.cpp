#include "build_land_space_services.h"

#include "bool_value_notifier.h"

BuildLandSpaceServices& BuildLandSpaceServices::hooks() {
  static BuildLandSpaceServices services;
  return services;
}

void BuildLandSpaceServices::reset() {
  hooks() = {};
  fallbackAboutPopupFlag().setValue(false);
}

BoolValueNotifier& BuildLandSpaceServices::fallbackAboutPopupFlag() {
  static BoolValueNotifier flag(false);
  return flag;
}

BoolValueNotifier& BuildLandSpaceServices::aboutPopup() {
  const auto& hook = hooks().aboutPopupFlag;
  return hook ? hook() : fallbackAboutPopupFlag();
}
