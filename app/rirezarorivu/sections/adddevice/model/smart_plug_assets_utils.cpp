#include "smart_plug_assets_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString assetOf(const QString& model, const QString& suffix) {
  return u"assets/images/"_s + SmartPlugAssetsUtils::resolveModelPrefix(model) + suffix;
}

}  // namespace

bool SmartPlugAssetsUtils::isPowerStripJ7Family(const QString& model) {
  const QString code = model.trimmed().toUpper();
  return code == u"J7"_s || code == u"J7-V2"_s;
}

QString SmartPlugAssetsUtils::resolveModelPrefix(const QString& model) {
  return isPowerStripJ7Family(model) ? u"J7"_s : u"H6"_s;
}

QString SmartPlugAssetsUtils::hardwareIsBoundAsset(const QString& model) {
  return assetOf(model, u"_hardware_is_bound.png"_s);
}

QString SmartPlugAssetsUtils::bindMethodBleIllustration(const QString& model) {
  return assetOf(model, u"_ble_bind_guide.png"_s);
}

QString SmartPlugAssetsUtils::bindMethodScanIllustration(const QString& model) {
  return assetOf(model, u"_code_bind_guide.png"_s);
}

QStringList SmartPlugAssetsUtils::activatingStepAssets(const QString& model) {
  return {assetOf(model, u"_activing_step1.png"_s), assetOf(model, u"_activing_step2.png"_s),
          assetOf(model, u"_activing_step3.png"_s)};
}
