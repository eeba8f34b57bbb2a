#include "hardware_setting_about_detail_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_record_updates.h"
#include "hardware_setting_loaders.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "firmware_upgrade_widget.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

HardwareSettingAboutDetailWidget::HardwareSettingAboutDetailWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"hardwareSettingAbout"_s);
  setAutoFillBackground(true);
  initStackPageController(this);
  if (_options.device) _versionText = _firmwareVersionFromHardware(*_options.device);
  _upgradeInfo = _options.upgradeInfo;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buildMultiStackPage(buildMain(), this));
  // Once the page sits under its host, where the firmware model is found.
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->updateTrailing();
    QCoro::Task<> loading = self->_loadDataIfNeeded();
    Q_UNUSED(loading);
    if (self) self->_syncFirmwareUpgradePrefetchToViewModel();
  });
}

HardwareSettingAboutDetailWidget::~HardwareSettingAboutDetailWidget() { disposeStackPageController(); }

QString HardwareSettingAboutDetailWidget::_firmwareVersionFromHardware(const WakeupDeviceItem& device) {
  const QString version = device.version.trimmed();
  return version.isEmpty() ? u"-"_s : version;
}

HardwareFirmwareUpgradeViewModel* HardwareSettingAboutDetailWidget::model() const {
  return HardwareFirmwareUpgradeViewModel::findAbove(this);
}

bool HardwareSettingAboutDetailWidget::showsDot() const { return _dot && !_dot->isHidden(); }

QWidget* HardwareSettingAboutDetailWidget::buildMain() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QString kind =
      _options.device ? WakeupDeviceItemExtension::classifyName(*_options.device, texts) : QString();
  column->addWidget(new DetailNavWidget(
      {.title = texts.hardwareAboutTitle(kind), .onBack = _options.onBack, .rightView = nullptr, .subtitle = nullptr},
      page));
  column->addWidget(new HardwareSettingHeaderSection(_options.device, page));

  auto* info = new QWidget;
  auto* infoRows = new QVBoxLayout(info);
  infoRows->setContentsMargins(0, 0, 0, 0);
  infoRows->setSpacing(0);
  auto infoRow = [&](const QString& title, const QString& value, const QString& name) {
    auto* row = new HardwareSettingCell(
        {.title = title, .value = value, .enabled = false, .showArrow = false, .disableHover = true});
    row->setObjectName(name);
    infoRows->addWidget(row);
  };
  infoRow(texts.macAddress(), _options.device ? _options.device->mac : QString(), u"aboutMacRow"_s);
  // The same untranslated title in every language.
  infoRow(u"SN"_s, _options.device ? _options.device->sn : QString(), u"aboutSnRow"_s);
  infoRow(texts.productModel(), _options.device ? _options.device->model : QString(), u"aboutModelRow"_s);
  column->addWidget(new HardwareSettingCard(info));

  auto* trailing = new QWidget;
  trailing->setObjectName(u"firmwareTrailing"_s);
  auto* trailingRow = new QHBoxLayout(trailing);
  trailingRow->setContentsMargins(0, 0, 0, 0);
  trailingRow->setSpacing(6);
  vn::kit::KitText::Options version;
  version.text = _versionText;
  version.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4};
  version.colorRole = &PexaThemeExtension::text2;
  version.alignment = Qt::AlignRight | Qt::AlignVCenter;
  version.wrap = false;
  _version = new vn::kit::KitText(version, trailing);
  _version->setObjectName(u"firmwareVersion"_s);
  _version->setAccessibleName(_versionText);
  trailingRow->addWidget(_version);
  _dot = new HardwareUpgradeDot(trailing);
  trailingRow->addWidget(_dot, 0, Qt::AlignVCenter);
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  auto* firmware = new HardwareSettingCell({.title = texts.firmware(), .trailing = trailing, .onTap = [self] {
                                              if (self) self->_onTapFirmwareUpgrade();
                                            }});
  firmware->setObjectName(u"firmwareRow"_s);
  column->addWidget(new HardwareSettingCard(firmware));
  column->addStretch(1);

  vn::kit::KitText::Options notice;
  notice.text = texts.hardwareAboutCompanyCopyright();
  notice.style = vn::kit::KitTextLook{.size = 11, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4};
  notice.colorRole = &PexaThemeExtension::text3;
  notice.alignment = Qt::AlignCenter;
  auto* legal = new vn::kit::KitText(notice, page);
  legal->setObjectName(u"aboutLegalNotice"_s);
  legal->setAccessibleName(notice.text);
  column->addWidget(legal);
  column->addSpacing(16);
  updateTrailing();
  return page;
}

void HardwareSettingAboutDetailWidget::updateTrailing() {
  HardwareFirmwareUpgradeViewModel* found = model();
  if (found != _watched) {
    if (_watched) disconnect(_watched, nullptr, this, nullptr);
    _watched = found;
    if (found) connect(found, &HardwareFirmwareUpgradeViewModel::changed, this, [this] { updateTrailing(); });
  }
  if (_version) {
    _version->setText(_versionText);
    _version->setAccessibleName(_versionText);
  }
  if (_dot) _dot->setVisible(HardwareFirmwareUpgradeViewModel::hasBadge(_options.device));
}

QCoro::Task<> HardwareSettingAboutDetailWidget::_loadDataIfNeeded() {
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  co_await _loadFirmwareVersion();
  if (!self) co_return;
  co_await _loadUpgradeInfo();
}

QCoro::Task<> HardwareSettingAboutDetailWidget::_loadFirmwareVersion() {
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!device || device->sn.isEmpty()) co_return;
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  QCoro::Task<std::optional<QString>> reading = HardwareSettingServices::current().fetchAndApplyFirmwareVersion(device);
  const std::optional<QString> version = co_await std::move(reading);
  if (!self) co_return;
  _versionText = version && !version->trimmed().isEmpty() ? version->trimmed() : u"-"_s;
  updateTrailing();
}

QCoro::Task<> HardwareSettingAboutDetailWidget::_loadUpgradeInfo() {
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (_upgradeInfo || !device || device->type != 5 || !device->isEnable || device->version.trimmed().isEmpty()) {
    co_return;
  }
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  QCoro::Task<std::optional<PlugUpgradeInfo>> loading = HardwareSettingLoaders::loadUpgradeInfo(device->sn);
  std::optional<PlugUpgradeInfo> info = co_await std::move(loading);
  if (!self) co_return;
  _upgradeInfo = info;
  if (!info) {
    if (HardwareFirmwareUpgradeViewModel* found = model()) found->clearPlugUpgradeUiState(device);
  } else {
    _syncFirmwareUpgradePrefetchToViewModel(info);
  }
  updateTrailing();
}

void HardwareSettingAboutDetailWidget::_syncFirmwareUpgradePrefetchToViewModel(std::optional<PlugUpgradeInfo> info) {
  const std::optional<PlugUpgradeInfo> chosen = info ? info : _upgradeInfo;
  if (!chosen) return;
  if (HardwareFirmwareUpgradeViewModel* found = model()) found->applyPlugUpgradePrefetch(_options.device, *chosen);
}

HardwareSettingAboutDetailWidget::Builders HardwareSettingAboutDetailWidget::stackPageBuilders() const {
  auto* self = const_cast<HardwareSettingAboutDetailWidget*>(this);
  const QPointer<HardwareSettingAboutDetailWidget> guard(self);
  return {{AboutStackPageType::firmwareUpgrade,
           [guard]() -> QWidget* { return guard ? guard->_buildFirmwareUpgradeWidget(false) : nullptr; }}};
}

QWidget* HardwareSettingAboutDetailWidget::_buildFirmwareUpgradeWidget(bool pushed) {
  const QPointer<HardwareSettingAboutDetailWidget> guard(this);
  auto* page = new FirmwareUpgradeWidget(
      _options.device,
      [guard, pushed] {
        if (guard) guard->_onFirmwareUpgradePageClosed(pushed);
      },
      _upgradeInfo ? _upgradeInfo : _options.upgradeInfo);
  page->setProperty("identityKey", QString(u"firmware-upgrade-"_s + (_options.device ? _options.device->sn : QString())));
  return page;
}

void HardwareSettingAboutDetailWidget::_onTapFirmwareUpgrade() {
  if (_options.isPushed) {
    QWidget* page = _buildFirmwareUpgradeWidget(true);
    HardwareFirmwareUpgradeViewModel::inheritFor(page, model());
    QCoro::Task<QVariant> pushing =
        PexaRouter::push(this, std::make_shared<PexaMaterialPage>(page, u"hardwareFirmwareUpgrade"_s));
    Q_UNUSED(pushing);
    return;
  }
  showStackPage(AboutStackPageType::firmwareUpgrade);
}

void HardwareSettingAboutDetailWidget::_onFirmwareUpgradePageClosed(bool pushed) {
  _upgradeInfo.reset();
  if (pushed) {
    PexaRouter::pop(this);
  } else {
    hideStackPage();
  }
  const QPointer<HardwareSettingAboutDetailWidget> self(this);
  auto refresh = [](QPointer<HardwareSettingAboutDetailWidget> page) -> QCoro::Task<> {
    co_await page->_loadFirmwareVersion();
    if (!page) co_return;
    co_await page->_loadUpgradeInfo();
  };
  QCoro::Task<> refreshing = refresh(self);
  Q_UNUSED(refreshing);
}
