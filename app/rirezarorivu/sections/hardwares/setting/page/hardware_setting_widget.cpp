#include "hardware_setting_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "delete_hardware_section.h"
#include "detail_frame_widgets.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_record_updates.h"
#include "hardware_runtime_cache.h"
#include "hardware_setting_about_detail_widget.h"
#include "hardware_setting_loaders.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "l10n.h"
#include "network_check_widget.h"
#include "electric_protection_widget.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "power_memory_section.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

HardwareSettingWidget::HardwareSettingWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"hardwareSetting"_s);
  setAutoFillBackground(true);
  initStackPageController(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _main = new QWidget;
  _main->setObjectName(u"hardwareSettingMain"_s);
  _mainLayout = new QVBoxLayout(_main);
  _mainLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buildMultiStackPage(_main, this));
  rebuildMain();
  _overlay = new DetailLoadingOverlay(getLocalizations(this).hardwareDeleting(), this);
  _overlay->hide();

  _seedStatusFromCacheIfNeeded();
  const QPointer<HardwareSettingWidget> self(this);
  auto start = [](QPointer<HardwareSettingWidget> page) -> QCoro::Task<> {
    QCoro::Task<> status = page->_loadStatus();
    Q_UNUSED(status);
    if (!page) co_return;
    QCoro::Task<> funcs = page->_loadFuncList();
    Q_UNUSED(funcs);
    if (!page) co_return;
    QCoro::Task<> upgrade = page->_loadUpgradeInfo();
    Q_UNUSED(upgrade);
    if (!page) co_return;
    QCoro::Task<> version = page->_loadVersionForCheckNetwork();
    Q_UNUSED(version);
  };
  // Loads start once the page sits under its host, where the firmware model is found.
  QTimer::singleShot(0, this, [self, start] {
    if (!self) return;
    QCoro::Task<> starting = start(self);
    Q_UNUSED(starting);
  });
}

HardwareSettingWidget::~HardwareSettingWidget() { disposeStackPageController(); }

HardwareFirmwareUpgradeViewModel* HardwareSettingWidget::firmwareModel() const {
  return HardwareFirmwareUpgradeViewModel::findAbove(this);
}

// ---- conditions ----

bool HardwareSettingWidget::_showCheckNetwork() const {
  const auto& device = _options.device;
  if (!device) return false;
  // The landed test answers true for the models without the entry (the J9 family).
  return HardwareItemUtils::shouldShowCheckNetworkEntry(*device, HardwareItemUtils::isSupportNetWaySetting(*device));
}

bool HardwareSettingWidget::_showPowerMemory() const {
  return _options.device && HardwareItemUtils::isOnline(_options.device) &&
         HardwareItemUtils::isSupportPowerMemoryByModel(*_options.device);
}

bool HardwareSettingWidget::_showLedSwitch() const {
  return _options.device && HardwareItemUtils::isOnline(_options.device) &&
         HardwareItemUtils::isSupportLedByModel(*_options.device);
}

// Power thresholds, or failing them voltage thresholds; current thresholds alone do not count.
bool HardwareSettingWidget::_showElectricProtection() const {
  if (!_options.device || !HardwareItemUtils::isOnline(_options.device) || !_funcList) return false;
  return _funcList->powerThreshold || _funcList->volThreshold;
}

// ---- layout ----

void HardwareSettingWidget::rebuildMain() {
  while (QLayoutItem* item = _mainLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _mainLayout->addWidget(buildMain());
}

QWidget* HardwareSettingWidget::buildMain() {
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<HardwareSettingWidget> self(this);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new DetailNavWidget(
      {.title = texts.setting(), .onBack = _options.onBack, .rightView = nullptr, .subtitle = nullptr}, page));

  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(u"hardwareSettingScroll"_s);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(u"hardwareSettingContent"_s);
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(new HardwareSettingHeaderSection(_options.device, content));

  _baseinfo = new HardwareBaseinfoSection(
      _options.device,
      [self] {
        if (self) self->_openBaseinfoEditPage(HardwareBaseinfoEditType::name);
      },
      [self] {
        if (self) self->_openBaseinfoEditPage(HardwareBaseinfoEditType::remark);
      },
      content);
  rows->addWidget(_baseinfo);

  _powerMemory = nullptr;
  if (_options.device && HardwareItemUtils::isOnline(_options.device) &&
      (HardwareItemUtils::isSupportPowerMemoryByModel(*_options.device) ||
       HardwareItemUtils::isSupportLedByModel(*_options.device))) {
    _powerMemory = new PowerMemorySection({.showPowerMemory = _showPowerMemory(),
                                           .showLed = _showLedSwitch(),
                                           // Whatever _showElectricProtection() says, the row stays
                                           // hidden: the protection page is not opened from here.
                                           .showElectricProtection = false,
                                           .device = _options.device,
                                           .status = _status,
                                           .onStatus =
                                               [self](std::optional<PlugStatus> status) {
                                                 if (self) self->_onStatus(std::move(status));
                                               },
                                           .onOpenElectricProtection =
                                               [self] {
                                                 if (self) self->_openElectricProtectionPage();
                                               }},
                                          content);
    rows->addWidget(_powerMemory);
  }

  auto* card = new QWidget;
  auto* cardRows = new QVBoxLayout(card);
  cardRows->setContentsMargins(0, 0, 0, 0);
  cardRows->setSpacing(0);
  _networkRow = nullptr;
  if (_showCheckNetwork()) {
    _networkRow = new HardwareSettingCell({.title = texts.hardwareCheckNetworkTitle(),
                                           .enabled = !_mainLoading,
                                           .onTap = [self] {
                                             if (self) self->_openCheckNetworkPage();
                                           }});
    _networkRow->setObjectName(u"checkNetworkRow"_s);
    cardRows->addWidget(_networkRow);
  }
  // Only the dot follows the firmware model: the row itself is never rebuilt for it.
  auto* trailing = new QWidget;
  trailing->setObjectName(u"aboutTrailing"_s);
  auto* trailingRow = new QHBoxLayout(trailing);
  trailingRow->setContentsMargins(0, 0, 0, 0);
  auto* dot = new HardwareUpgradeDot(trailing);
  trailingRow->addWidget(dot, 0, Qt::AlignVCenter);
  _aboutTrailing = dot;
  auto* about = new HardwareSettingCell({.title = texts.w8About(), .trailing = trailing, .onTap = [self] {
                                           if (self) self->_openAboutPage();
                                         }});
  about->setObjectName(u"aboutRow"_s);
  cardRows->addWidget(about);
  rows->addWidget(new HardwareSettingCard(card));

  rows->addWidget(new DeleteHardwareSection(
      _options.device,
      [self](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        if (!self) {
          QCoro::Task<void> running = action();
          co_await std::move(running);
          co_return;
        }
        QCoro::Task<void> running = self->_runWithDeleteLoading(action);
        co_await std::move(running);
      },
      _options.onDeleted, content));
  rows->addStretch(1);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  updateAboutDot();
  return page;
}

void HardwareSettingWidget::updateAboutDot() {
  HardwareFirmwareUpgradeViewModel* model = firmwareModel();
  if (model != _watchedModel) {
    if (_watchedModel) disconnect(_watchedModel, nullptr, this, nullptr);
    _watchedModel = model;
    if (model) connect(model, &HardwareFirmwareUpgradeViewModel::changed, this, [this] { updateAboutDot(); });
  }
  if (_aboutTrailing) _aboutTrailing->setVisible(HardwareFirmwareUpgradeViewModel::hasBadge(_options.device));
}

// ---- loads ----

void HardwareSettingWidget::_seedStatusFromCacheIfNeeded() {
  if (_status) return;
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(_options.device);
  if (!cache || (!cache->led && !cache->defaultStatus)) return;
  PlugStatus seeded;
  seeded.led = cache->led.value_or(0);
  seeded.defSt = cache->defaultStatus.value_or(0);
  seeded.result = 0;
  _status = seeded;
  if (_powerMemory) _powerMemory->setStatus(_status);
}

QCoro::Task<> HardwareSettingWidget::_loadStatus() {
  if (!_options.device || _options.device->sn.isEmpty()) co_return;
  const QPointer<HardwareSettingWidget> self(this);
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  const QString sn = device->sn;
  std::optional<PlugStatus> status;
  auto load = [&status, device, sn]() -> QCoro::Task<void> {
    QCoro::Task<std::optional<PlugStatus>> loading = HardwareSettingLoaders::loadStatus(device, sn);
    status = co_await std::move(loading);
  };
  _mainLoading = true;
  if (_networkRow) _networkRow->setRowEnabled(false);
  co_await load();
  if (!self) co_return;
  _mainLoading = false;
  if (_networkRow) _networkRow->setRowEnabled(true);
  if (!status || device != _options.device) co_return;
  if (const auto cache = HardwareRuntimeCache::of(device)) cache->updateFromPlugStatus(*status, HardwareItemUtils::isOnline(device));
  _status = status;
  if (_powerMemory) _powerMemory->setStatus(_status);
}

QCoro::Task<> HardwareSettingWidget::_loadFuncList() {
  if (!_options.device || _options.device->sn.isEmpty() || !HardwareItemUtils::isOnline(_options.device)) co_return;
  const QPointer<HardwareSettingWidget> self(this);
  QCoro::Task<std::optional<FuncListInfo>> loading = HardwareSettingLoaders::loadFuncList(_options.device->sn);
  std::optional<FuncListInfo> list = co_await std::move(loading);
  if (!self || !list) co_return;
  _funcList = std::move(list);
}

QCoro::Task<> HardwareSettingWidget::_loadUpgradeInfo() {
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!device || device->sn.isEmpty() || !HardwareItemUtils::isOnline(device) || device->type != 5) co_return;
  const QPointer<HardwareSettingWidget> self(this);
  HardwareFirmwareUpgradeViewModel* model = firmwareModel();
  if (model) {
    if (std::optional<PlugUpgradeInfo> taken = model->takePlugUpgradePrefetchIfMatches(device)) {
      _upgradeInfo = std::move(taken);
      co_return;
    }
  }
  QCoro::Task<std::optional<PlugUpgradeInfo>> loading = HardwareSettingLoaders::loadUpgradeInfo(device->sn);
  std::optional<PlugUpgradeInfo> info = co_await std::move(loading);
  if (!self || !info || device != _options.device) co_return;
  if (HardwareFirmwareUpgradeViewModel* found = firmwareModel()) found->applyPlugUpgradePrefetch(device, *info);
  _upgradeInfo = std::move(info);
  updateAboutDot();
}

QCoro::Task<> HardwareSettingWidget::_loadVersionForCheckNetwork() {
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!device || device->sn.isEmpty() || !HardwareItemUtils::isOnline(device) ||
      WakeupDeviceItemExtension::isPduModel(*device) || HardwareItemUtils::isJ7OrH6Like(*device) ||
      !device->version.trimmed().isEmpty()) {
    co_return;
  }
  const QPointer<HardwareSettingWidget> self(this);
  std::optional<PlugVersionInfo> answer;
  try {
    QCoro::Task<std::optional<PlugVersionInfo>> asking = HardwareSettingServices::current().getPlugVersion(device->sn);
    answer = co_await std::move(asking);
  } catch (const std::exception&) {
    co_return;
  }
  QString version = answer && answer->version ? answer->version->trimmed() : QString();
  if (version.isEmpty()) co_return;
  if (version.startsWith(u'v', Qt::CaseInsensitive)) version.remove(0, 1);
  // Written to the record even when the page went: the lists read it too.
  device->version = version;
  if (self && device == _options.device) rebuildMain();
}

QCoro::Task<> HardwareSettingWidget::_loadUpgradeThenVersion() {
  const QPointer<HardwareSettingWidget> self(this);
  co_await _loadUpgradeInfo();
  if (!self) co_return;
  co_await _loadVersionForCheckNetwork();
}

void HardwareSettingWidget::_onStatus(std::optional<PlugStatus> status) {
  if (status) {
    if (const auto cache = HardwareRuntimeCache::of(_options.device)) {
      cache->updateFromPlugStatus(*status, HardwareItemUtils::isOnline(_options.device));
    }
    VNHardwareMgr::share()._notifyListenersHardwareDetailChanged(_options.device);
  }
  _status = std::move(status);
}

QCoro::Task<void> HardwareSettingWidget::_runWithDeleteLoading(std::function<QCoro::Task<void>()> action) {
  const QPointer<HardwareSettingWidget> self(this);
  _deleting = true;
  _overlay->setGeometry(rect());
  _overlay->raise();
  _overlay->show();
  std::exception_ptr failure;
  try {
    QCoro::Task<void> running = action();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    _deleting = false;
    _overlay->hide();
  }
  if (failure) std::rethrow_exception(failure);
}

// ---- sub-pages ----

HardwareSettingWidget::Builders HardwareSettingWidget::stackPageBuilders() const {
  auto* self = const_cast<HardwareSettingWidget*>(this);
  const QPointer<HardwareSettingWidget> guard(self);
  auto back = [guard] {
    if (guard) guard->_hideStackPage();
  };
  return {
      {HWSettingStackPageType::editBaseinfo,
       [guard, back]() -> QWidget* {
         return guard ? guard->_buildBaseinfoEditWidget(false, guard->_editType, back) : nullptr;
       }},
      {HWSettingStackPageType::about,
       [guard, back]() -> QWidget* { return guard ? guard->_buildAboutWidget(false, back) : nullptr; }},
      {HWSettingStackPageType::checkNetwork,
       [guard, back]() -> QWidget* { return guard ? guard->_buildCheckNetworkWidget(back) : nullptr; }},
      {HWSettingStackPageType::electricProtection,
       [guard, back]() -> QWidget* { return guard ? guard->_buildElectricProtectionWidget(false, back) : nullptr; }},
  };
}

void HardwareSettingWidget::pushSubPage(QWidget* page, const QString& routeName, bool inheritModel) {
  if (inheritModel) HardwareFirmwareUpgradeViewModel::inheritFor(page, firmwareModel());
  auto route = std::make_shared<PexaMaterialPage>(page, routeName);
  QCoro::Task<QVariant> pushing = PexaRouter::push(this, route);
  Q_UNUSED(pushing);
}

void HardwareSettingWidget::_openAboutPage() {
  if (_options.isPushed) {
    pushSubPage(_buildAboutWidget(true, PortraitRoutePopMixin::portraitBackAction(this)), u"hardwareSettingAbout"_s,
                true);
    return;
  }
  showStackPage(HWSettingStackPageType::about);
}

void HardwareSettingWidget::_openCheckNetworkPage() {
  if (_options.isPushed) {
    pushSubPage(_buildCheckNetworkWidget(PortraitRoutePopMixin::portraitBackAction(this)),
                u"hardwareSettingCheckNetwork"_s, false);
    return;
  }
  showStackPage(HWSettingStackPageType::checkNetwork);
}

void HardwareSettingWidget::_openBaseinfoEditPage(HardwareBaseinfoEditType type) {
  if (_options.isPushed) {
    pushSubPage(_buildBaseinfoEditWidget(true, type, PortraitRoutePopMixin::portraitBackAction(this)),
                u"hardwareSettingEditBaseinfo"_s, false);
    return;
  }
  _editType = type;
  showStackPage(HWSettingStackPageType::editBaseinfo);
}

void HardwareSettingWidget::_openElectricProtectionPage() {
  if (_options.isPushed) {
    pushSubPage(_buildElectricProtectionWidget(true, PortraitRoutePopMixin::portraitBackAction(this)),
                u"hardwareSettingElectricProtection"_s, false);
    return;
  }
  showStackPage(HWSettingStackPageType::electricProtection);
}

QWidget* HardwareSettingWidget::_buildAboutWidget(bool pushed, std::function<void()> onBack) {
  return new HardwareSettingAboutDetailWidget({.device = _options.device,
                                                .onBack = std::move(onBack),
                                                .isPushed = pushed,
                                                .upgradeInfo = _upgradeInfo});
}

QWidget* HardwareSettingWidget::_buildCheckNetworkWidget(std::function<void()> onBack) {
  return new NetworkCheckWidget(_options.device, std::move(onBack));
}

QWidget* HardwareSettingWidget::_buildBaseinfoEditWidget(bool pushed, HardwareBaseinfoEditType type,
                                                         std::function<void()> onBack) {
  const QString name = _baseinfo ? _baseinfo->displayName() : (_options.device ? _options.device->name : QString());
  const QString remark =
      _baseinfo ? _baseinfo->displayRemark() : (_options.device ? _options.device->description : QString());
  const QPointer<HardwareSettingWidget> guard(this);
  return new HardwareBaseinfoEditWidget(
      _options.device, type, name, remark, std::move(onBack),
      [guard, pushed] {
        if (guard) guard->_onBaseinfoSaved(pushed);
      },
      type == HardwareBaseinfoEditType::name ? 30 : 20);
}

QWidget* HardwareSettingWidget::_buildElectricProtectionWidget(bool pushed, std::function<void()> onBack) {
  return new ElectricProtectionWidget({.device = _options.device, .onBack = std::move(onBack), .isPushed = pushed});
}

void HardwareSettingWidget::_onBaseinfoSaved(bool pushed) {
  if (_baseinfo) _baseinfo->syncFromHardware();
  if (pushed) {
    PexaRouter::pop(this);
    return;
  }
  _hideStackPage();
}

void HardwareSettingWidget::_hideStackPage() {
  const QPointer<HardwareSettingWidget> guard(this);
  hideStackPage([guard] {
    if (guard) guard->_reloadSettingMainDataIfNeeded();
  });
}

void HardwareSettingWidget::_reloadSettingMainDataIfNeeded() {
  if (!_status) {
    _seedStatusFromCacheIfNeeded();
    if (!_status) {
      QCoro::Task<> loading = _loadStatus();
      Q_UNUSED(loading);
    }
  }
  if (!_upgradeInfo) {
    QCoro::Task<> loading = _loadUpgradeThenVersion();
    Q_UNUSED(loading);
  }
}

void HardwareSettingWidget::setDevice(std::shared_ptr<WakeupDeviceItem> device) {
  const QString oldSn = _options.device ? _options.device->sn : QString();
  const QString newSn = device ? device->sn : QString();
  _options.device = std::move(device);
  if (oldSn.isEmpty() || oldSn == newSn) return;
  _upgradeInfo.reset();
  _status.reset();
  _funcList.reset();
  rebuildMain();
  _seedStatusFromCacheIfNeeded();
  QCoro::Task<> funcs = _loadFuncList();
  Q_UNUSED(funcs);
  if (shownStackPage()) return;
  QCoro::Task<> status = _loadStatus();
  Q_UNUSED(status);
  QCoro::Task<> upgrade = _loadUpgradeThenVersion();
  Q_UNUSED(upgrade);
}
