#include "hardware_icons.h"

#include <QtCore/QStringList>

#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PexaIconData wakeupGlyph(int codePoint) {
  return PexaIconData(codePoint, hardware_icons::pexaColorWakeupIconsFamily());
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

int iconWSeries(const QString& model) {
  if (model == u"W7PRO"_s) return 59077;
  if (model == u"V4UZI"_s || model.startsWith(u"V4UZI-"_s)) return 59072;
  if (model.startsWith(u"W2"_s)) return 59074;
  return 59080;
}

int iconStripTrailing(const QString& model) {
  if (model == u"J5"_s) return 59083;
  if (model == u"J5PRO"_s || model == u"J5PRO-V3"_s) return 59071;
  if (model == u"J6"_s) return 59079;
  if (model == u"J9PRO"_s || model == u"J9"_s) return 59084;
  return 59076;
}

int iconSocketTrailing(const QString& model, bool on) {
  if (model == u"H3-2"_s) return on ? 59087 : 59088;
  if (model == u"H6"_s) return on ? 59085 : 59078;
  const bool h3pro = model == u"H3PRO"_s || model.startsWith(u"H3PRO-"_s);
  static const QStringList kH4Like{u"H4"_s,    u"H4-BLE"_s, u"H4-BLE-V2"_s, u"H4-BLE-V3"_s,
                                   u"H4-US"_s, u"H4-EU"_s,  u"H4-JP"_s,     u"H4-JP(BT)"_s};
  if (!h3pro && kH4Like.contains(model)) return 59075;
  return on ? 59086 : 59082;
}

}  // namespace

namespace hardware_icons {

QString pexaColorWakeupIconsFamily() { return u"PexaColorWakeupIcons"_s; }

PexaIconData hardwareIData(const WakeupDeviceItem& item) {
  const QString model = iconModelUpper(item);
  const bool strip = iconIsPowerStripBranch(item, model);
  const bool on = iconIsOn(item, strip);
  if (iconIsTuYaLike(item)) return PexaIconData(59167);
  if (iconIsBoxFamily(item)) return WakeupDeviceItemExtension::isPwk(item) ? wakeupGlyph(59081) : wakeupGlyph(iconWSeries(model));
  if (strip) return wakeupGlyph(iconStripTrailing(model));
  return wakeupGlyph(iconSocketTrailing(model, on));
}

std::optional<QString> hardwareSvgAsset(const PexaIconData& glyph) {
  if (glyph == PexaIconData(59167)) return u"remoteControl.svg"_s;
  if (glyph.fontFamily() != pexaColorWakeupIconsFamily()) return std::nullopt;
  switch (glyph.codePoint()) {
    case 59077: return u"hardware/w7pro.svg"_s;
    case 59072: return u"hardware/v4uzi.svg"_s;
    case 59074: return u"hardware/w2.svg"_s;
    case 59080: return u"hardware/box.svg"_s;
    case 59081: return u"hardware/pwk.svg"_s;
    case 59083: return u"hardware/j5.svg"_s;
    case 59071: return u"hardware/j5pro.svg"_s;
    case 59079: return u"hardware/j6.svg"_s;
    case 59076: return u"hardware/j7.svg"_s;
    case 59084: return u"hardware/pdu.svg"_s;
    case 59088: return u"hardware/h3fix2.svg"_s;
    case 59087: return u"hardware/h3fix2On.svg"_s;
    case 59082: return u"hardware/h3pro.svg"_s;
    case 59086: return u"hardware/h3proOn.svg"_s;
    case 59075: return u"hardware/h4.svg"_s;
    case 59078: return u"hardware/h6.svg"_s;
    case 59085: return u"hardware/h6On.svg"_s;
    default: return std::nullopt;
  }
}

}  // namespace hardware_icons
