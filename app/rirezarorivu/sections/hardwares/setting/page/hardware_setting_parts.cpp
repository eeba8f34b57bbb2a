#include "hardware_setting_parts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "hardware_item_utils.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "setting_hardware_icon.h"
#include "switch/pexa_switch.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::kit::KitText* settingText(const QString& value, double size, QFont::Weight weight, QWidget* parent,
                              std::optional<PexaThemeExtension::Role> role = std::nullopt,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = 1.4};
  options.colorRole = role;
  options.alignment = alignment;
  auto* text = new vn::kit::KitText(options, parent);
  text->setAccessibleName(value);
  return text;
}

}  // namespace

// ---- HardwareSettingCard ----

HardwareSettingCard::HardwareSettingCard(QWidget* child, QMargins margin, QWidget* parent)
    : QWidget(parent), _margin(margin) {
  setObjectName(u"hardwareSettingCard"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin.left(), margin.top() + 4, margin.right(), margin.bottom() + 4);
  layout->setSpacing(0);
  if (child) layout->addWidget(child);
}

QColor HardwareSettingCard::cardColor(const PexaThemeExtension& colors) {
  return colors.bg1.lightness() < 128 ? colors.bg4 : colors.bg3;
}

void HardwareSettingCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(cardColor(PexaThemeFunction::theme(this)));
  painter.drawRoundedRect(QRectF(rect().marginsRemoved(_margin)), 8, 8);
}

// ---- HardwareSettingCell ----

HardwareSettingCell::HardwareSettingCell(Options options, QWidget* parent) : QWidget(parent), _enabled(options.enabled) {
  setObjectName(u"hardwareSettingCell"_s);
  setAccessibleName(options.title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaCell::Options cell;
  cell.title = options.title;
  cell.subtitle = options.subtitle;
  cell.showArrow = options.showArrow;
  cell.disableHover = options.disableHover || !options.enabled;
  cell.color = QColor(Qt::transparent);
  cell.hoverColor = options.hoverColor;
  cell.activeColor = options.pressedColor;
  if (options.trailing) {
    cell.valueWidget = options.trailing;
  } else if (!options.value.isEmpty()) {
    vn::kit::KitText::Options value;
    value.text = options.value;
    value.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4};
    value.colorRole = &PexaThemeExtension::text2;
    value.alignment = Qt::AlignRight | Qt::AlignVCenter;
    value.maxLines = 1;
    value.wrap = false;
    auto* text = new vn::kit::KitText(value);
    text->setObjectName(u"hardwareSettingCellValue"_s);
    text->setAccessibleName(options.value);
    // Beside the title, taking the width the title leaves: a long value is cut, not the title.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cell.expendValueWidget = text;
  }
  _disableHover = options.disableHover;
  _onTap = std::move(options.onTap);
  if (_onTap) {
    cell.onTap = [this] {
      if (_enabled && _onTap) _onTap();
    };
  }
  _cell = new PexaCell(std::move(cell), this);
  layout->addWidget(_cell);
}

void HardwareSettingCell::setRowEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  PexaCell::Options options = _cell->options();
  options.disableHover = _disableHover || !enabled;
  _cell->setOptions(std::move(options));
}

// ---- HardwareSwitchRow ----

HardwareSwitchRow::HardwareSwitchRow(const QString& title, const QString& description, bool value,
                                     std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"hardwareSwitchRow"_s);
  setAccessibleName(title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 10, 8, 10);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(settingText(title, 14, QFont::Normal, this), 1);
  PexaSwitch::Options options;
  options.enabled = value;
  options.canToggle = static_cast<bool>(onChanged);
  options.onChanged = std::move(onChanged);
  _switch = new PexaSwitch(options, this);
  _switch->setObjectName(u"hardwareSwitch"_s);
  _switch->setAccessibleName(title);
  row->addWidget(_switch, 0, Qt::AlignVCenter);
  column->addLayout(row);
  if (!description.isEmpty()) {
    column->addWidget(settingText(description, 12, QFont::Normal, this, &PexaThemeExtension::text3));
  }
}

// ---- HardwareSettingHeaderSection ----

QString HardwareSettingHeaderSection::webAddress() { return u"www.vornic.com"_s; }

HardwareSettingHeaderSection::HardwareSettingHeaderSection(std::shared_ptr<WakeupDeviceItem> device, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"hardwareSettingHeader"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  column->addWidget(new SettingHardwareIcon(device, 64, 42, this));
  const QString kind = device ? HardwareItemUtils::displayModelName(*device, getLocalizations(this)) : QString();
  auto* name = settingText(kind, 18, QFont::DemiBold, this, std::nullopt, Qt::AlignCenter);
  name->setObjectName(u"hardwareSettingKind"_s);
  column->addWidget(name);
  auto* web = settingText(webAddress(), 12, QFont::Normal, this, &PexaThemeExtension::text3, Qt::AlignCenter);
  web->setObjectName(u"hardwareSettingWeb"_s);
  column->addWidget(web);
}

// ---- HardwareUpgradeDot ----

HardwareUpgradeDot::HardwareUpgradeDot(QWidget* parent) : QWidget(parent) {
  setObjectName(u"hardwareUpgradeDot"_s);
  setAccessibleName(u"upgrade-dot"_s);
  setFixedSize(8, 8);
}

void HardwareUpgradeDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kColor));
  painter.drawEllipse(QRectF(rect()));
}
