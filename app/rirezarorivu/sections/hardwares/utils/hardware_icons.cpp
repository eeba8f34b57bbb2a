#include "hardware_icons.h"

#include <QtCore/QStringList>

#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PexaIconData pexaColorWakeupIcon(int codePoint) {
  return PexaIconData(codePoint, PexaIconData::pexaColorWakeupIconsFamily());
}

struct HardwarePicture {
  PexaIconData glyph;
  QString asset;  // below the app's images
};

const QList<HardwarePicture>& hardwareSvgMap() {
  static const QList<HardwarePicture> map{
      {PexaIconData(59167), u"remoteControl.svg"_s},
      {pexaColorWakeupIcon(59077), u"hardware/w7pro.svg"_s},
      {pexaColorWakeupIcon(59072), u"hardware/v4uzi.svg"_s},
      {pexaColorWakeupIcon(59074), u"hardware/w2.svg"_s},
      {pexaColorWakeupIcon(59080), u"hardware/box.svg"_s},
      {pexaColorWakeupIcon(59081), u"hardware/pwk.svg"_s},
      {pexaColorWakeupIcon(59083), u"hardware/j5.svg"_s},
      {pexaColorWakeupIcon(59071), u"hardware/j5pro.svg"_s},
      {pexaColorWakeupIcon(59079), u"hardware/j6.svg"_s},
      {pexaColorWakeupIcon(59076), u"hardware/j7.svg"_s},
      {pexaColorWakeupIcon(59084), u"hardware/pdu.svg"_s},
      {pexaColorWakeupIcon(59088), u"hardware/h3fix2.svg"_s},
      {pexaColorWakeupIcon(59087), u"hardware/h3fix2On.svg"_s},
      {pexaColorWakeupIcon(59082), u"hardware/h3pro.svg"_s},
      {pexaColorWakeupIcon(59086), u"hardware/h3proOn.svg"_s},
      {pexaColorWakeupIcon(59075), u"hardware/h4.svg"_s},
      {pexaColorWakeupIcon(59078), u"hardware/h6.svg"_s},
      {pexaColorWakeupIcon(59085), u"hardware/h6On.svg"_s},
  };
  return map;
}

QString iconModelUpper(const WakeupDeviceItem& item) {
  const QString model = item.model.trimmed();
  return (model.isEmpty() ? item.hardwareType.trimmed() : model).toUpper();
}

bool iconIsPowerStripOrPdu(const QString& model) {
  static const QStringList kStrips{u"J5"_s, u"J5PRO"_s, u"J5PRO-V3"_s, u"J6"_s, u"J7"_s, u"J9"_s, u"J9PRO"_s};
  return kStrips.contains(model);
}

bool iconIsPowerStripBranch(const WakeupDeviceItem& item, const QString& model) {
  return iconIsPowerStripOrPdu(model) || item.powerboardFlag;
}

bool iconIsTuYaLike(const WakeupDeviceItem& item) {
  const QString type = item.deviceType.toLower();
  return type.contains(u"tuya"_s) || type.contains(u"涂鸦"_s);
}

bool iconIsBoxFamily(const WakeupDeviceItem& item) {
  return item.type == 0 || item.type == 6 || item.type == 7 || item.type == 8 || item.type == 9;
}

bool iconIsOn(const WakeupDeviceItem& item, bool strip) {
  if (!item.plugStatus || item.plugStatus->response.isEmpty()) return false;
  if (strip) {
    for (const PlugSocketStatus& outlet : item.plugStatus->response) {
      if (outlet.status == 1) return true;
    }
    return false;
  }
  const PlugSocketStatus* first = item.plugStatus->getOutlet(0);
  return first && first->status == 1;
}

PexaIconData iconWSeries(const QString& model) {
  if (model == u"W7PRO"_s) return pexaColorWakeupIcon(59077);
  if (model == u"V4UZI"_s || model.startsWith(u"V4UZI-"_s)) return pexaColorWakeupIcon(59072);
  if (model.startsWith(u"W2"_s)) return pexaColorWakeupIcon(59074);
  return pexaColorWakeupIcon(59080);
}

PexaIconData iconStripTrailing(const QString& model) {
  if (model == u"J5"_s) return pexaColorWakeupIcon(59083);
  if (model == u"J5PRO"_s || model == u"J5PRO-V3"_s) return pexaColorWakeupIcon(59071);
  if (model == u"J6"_s) return pexaColorWakeupIcon(59079);
  if (model == u"J9PRO"_s || model == u"J9"_s) return pexaColorWakeupIcon(59084);
  return pexaColorWakeupIcon(59076);
}

PexaIconData iconSocketTrailing(const QString& model, bool on) {
  if (model == u"H3-2"_s) return on ? pexaColorWakeupIcon(59087) : pexaColorWakeupIcon(59088);
  if (model == u"H6"_s) return on ? pexaColorWakeupIcon(59085) : pexaColorWakeupIcon(59078);
  const bool h3pro = model == u"H3PRO"_s || model.startsWith(u"H3PRO-"_s);
  static const QStringList kH4Like{u"H4"_s,    u"H4-BLE"_s, u"H4-BLE-V2"_s, u"H4-BLE-V3"_s,
                                   u"H4-US"_s, u"H4-EU"_s,  u"H4-JP"_s,     u"H4-JP(BT)"_s};
  if (!h3pro && kH4Like.contains(model)) return pexaColorWakeupIcon(59075);
  return on ? pexaColorWakeupIcon(59086) : pexaColorWakeupIcon(59082);
}

}  // namespace

namespace hardware_icons {

QString pexaColorWakeupIconsFamily() { return PexaIconData::pexaColorWakeupIconsFamily(); }

PexaIconData hardwareIData(const WakeupDeviceItem& item) {
  const QString model = iconModelUpper(item);
  const bool strip = iconIsPowerStripBranch(item, model);
  const bool on = iconIsOn(item, strip);
  if (iconIsTuYaLike(item)) return PexaIconData(59167);
  if (iconIsBoxFamily(item)) {
    return WakeupDeviceItemExtension::isPwk(item) ? pexaColorWakeupIcon(59081) : iconWSeries(model);
  }
  if (strip) return iconStripTrailing(model);
  return iconSocketTrailing(model, on);
}

bool isPowerStripBranch(const WakeupDeviceItem& item) { return iconIsPowerStripBranch(item, iconModelUpper(item)); }

std::optional<QString> hardwareSvgAsset(const PexaIconData& glyph) {
  for (const HardwarePicture& picture : hardwareSvgMap()) {
    if (picture.glyph == glyph) return picture.asset;
  }
  return std::nullopt;
}

QList<PexaIconData> hardwareGlyphs() {
  QList<PexaIconData> glyphs;
  for (const HardwarePicture& picture : hardwareSvgMap()) glyphs.append(picture.glyph);
  return glyphs;
}

}  // namespace hardware_icons
