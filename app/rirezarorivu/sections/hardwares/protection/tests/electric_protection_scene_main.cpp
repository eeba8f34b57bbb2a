// The electric protection page photographed in its states. VN_PROTECTION_STATE is
// "<state>-<light|dark>", the state one of "pdu", "pduPower" (a PDU's two tabs), "strip",
// "stripCurrent", "stripVoltage" (a strip's three), "editLowerVdc", "editUpperVdc",
// "editLowerCur", "editUpperCur" (the threshold editors slid in), "trigger" (the trigger-mode
// dialog), "confirmVdc" (the power-off question of a voltage limit), "range" (the refusal of a
// lower limit above the upper one), "powerEdit", "confirmPower" (the power rule's editor and its
// question), "empty" (no rules) and "midSlide" (an editor held half way in). No request leaves
// the scene. It prints what it shows as one JSON line.

#include <QtWidgets/QApplication>

#include "electric_protection_gallery.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_PROTECTION_STATE", u"pdu-light"_s);
  const QString state = scenario.section(u'-', 0, 0);

  auto device = std::make_shared<WakeupDeviceItem>();
  device->type = 5;
  device->powerboardFlag = true;
  ElectricProtectionGalleryOptions options;
  if (state.startsWith(u"pdu"_s)) {
    device->deviceId = 7003;
    device->sn = u"J9PR00007003"_s;
    device->model = u"J9Pro"_s;
    device->outletCount = 8;
    options.rules = {{1, 800, u"0"_s, 1}, {2, 300, u"1,2"_s, 1}};
  } else {
    device->deviceId = 7002;
    device->sn = u"J5PA00007002"_s;
    device->model = u"J5Pro"_s;
    device->outletCount = 4;
    if (state != u"empty"_s) options.rules = {{3, 1000, u"0"_s, 2}};
  }
  if (state == u"range"_s) options.vdc = PduVdcProtect::defaults().withLowerLimit(245);
  if (state == u"stripVoltage"_s) options.vdc = PduVdcProtect::defaults().withUpperOn(true).withLowerLimit(200);
  options.device = device;
  options.dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  options.state = state;
  options.report = true;
  return runElectricProtectionGallery(options);
}
