// The power-strip page's two layouts (the portrait column with its bottom toolbar, the landscape
// tabs), its banners and electric summary, and where its entries lead.

#include "powerboard_detail_widget.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "electric_cards.h"
#include "electric_log_widget.h"
#include "electric_statistics_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_runtime_cache.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "log_query_widget.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "powerboard_bottom_toolbar.h"
#include "safe_shared_preferences_utils.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The serial number is appended, so closing the tip is remembered per device. The banner and
// _restoreTempHumWarningBannerIfNeeded() must build the same key.
const QString kTempHumTipKey = u"pdu_close_temperature_humidity_sensor_tip_"_s;

enum class TabKind { details, electric, temperatureHumidity, logQuery };

}  // namespace

// ---- entry flags ----

bool PowerboardDetailWidget::_shouldShowElectricCensusEntry() const {
  return _options.device && HardwareItemUtils::shouldShowElectricCensusEntryForPowerboard(*_options.device);
}

bool PowerboardDetailWidget::_shouldShowElectricLogEntry() const {
  return _options.device && HardwareItemUtils::shouldShowElectricLogEntryForPowerboard(*_options.device);
}

bool PowerboardDetailWidget::_showTemperatureHumidityEntry() const {
  return HardwareItemUtils::shouldShowTemperatureHumidityEntry(_options.device);
}

bool PowerboardDetailWidget::_supportTemperatureHumidity() const {
  return _options.device && HardwareItemUtils::isSupportTemperatureHumidityByModel(*_options.device);
}

bool PowerboardDetailWidget::_showPduLogQueryEntry() const {
  return _options.device && WakeupDeviceItemExtension::isPduModel(*_options.device);
}

// The count, landscapeTabTitles() and the kinds in buildTabView() must follow the same conditions
// in the same order, or a title would open another tab's view. The two electric entries share one
// tab: with both of them, temperature and log query the result is 1 + 1 + 1 + 1 = 4.
int PowerboardDetailWidget::_landscapePowerboardTabCount() const {
  if (!isOnline()) return 1;
  int count = 1;
  if (_shouldShowElectricCensusEntry() || _shouldShowElectricLogEntry()) ++count;
  if (_showTemperatureHumidityEntry()) ++count;
  if (_showPduLogQueryEntry()) ++count;
  return count;
}

QStringList PowerboardDetailWidget::landscapeTabTitles() const {
  const AppLocalizations& texts = getLocalizations(this);
  QStringList titles{texts.details()};
  if (!isOnline()) return titles;
  // Statistics win over the log when the device has both, the same choice buildTabView() makes for
  // this tab.
  if (_shouldShowElectricCensusEntry()) {
    titles << texts.electricQuantity();
  } else if (_shouldShowElectricLogEntry()) {
    titles << texts.electricLog();
  }
  if (_showTemperatureHumidityEntry()) titles << texts.hwTempHumidity();
  if (_showPduLogQueryEntry()) titles << texts.hwPduLogQuery();
  return titles;
}

// Portrait has no controller at all. In landscape it is replaced only when the number of tabs
// changes, so a rebuild with the same tabs keeps the user's selected index.
void PowerboardDetailWidget::_syncLandscapeTabController() {
  if (_options.isPortrait) {
    delete _tabController;
    _tabController = nullptr;
    return;
  }
  const int count = _landscapePowerboardTabCount();
  if (_tabController && _tabController->length() == count) return;
  delete _tabController;
  _tabController = new DetailTabController(count);
}

// True only for a light known to be off. Offline, an unsupported model or a light not yet read all
// give false, so no banner appears on a guess.
bool PowerboardDetailWidget::ledOff() const {
  if (!_options.device || !isOnline() || !HardwareItemUtils::isSupportLedByModel(*_options.device)) return false;
  const std::optional<qint64> led = HardwareRuntimeCache::of(_options.device)->led;
  return led && *led == 0;
}

// Identifies what the main content was built for; a different key means building it all again.
// Device 7, online, in landscape with four tabs gives "7|1|4|0". The tab count is read from the
// controller, so that has to be synchronised before the key is stored.
QString PowerboardDetailWidget::shapeKey() const {
  return u"%1|%2|%3|%4"_s.arg(_options.device ? _options.device->deviceId : 0)
      .arg(isOnline())
      .arg(_tabController ? _tabController->length() : 0)
      .arg(_options.isPortrait);
}

QString PowerboardDetailWidget::bannersKey() const { return u"%1|%2"_s.arg(ledOff()).arg(_showTempHumBanner); }

// ---- building ----

void PowerboardDetailWidget::rebuildMain() {
  // Comes first, because both the shape key and the tab builder below read the controller.
  _syncLandscapeTabController();
  _shape = shapeKey();
  if (_options.buildAllStackPages) {
    for (QWidget* page : stackWidgets()) delete page;
  }
  // The old tab views go later: they must not build a tab the user picks in the meantime.
  if (_tabController && _tabViews) disconnect(_tabController, nullptr, _tabViews, nullptr);
  if (_content) {
    _mainLayout->removeWidget(_content);
    // Hidden at once so old and new content are not seen together, but deleted later: closing a
    // banner inside this content can lead here through refreshShape(), and its handler must be
    // able to return.
    _content->hide();
    _content->deleteLater();
  }
  // All of these point into the content just dropped. The builders set again only those the new
  // layout has, and the refresh methods treat null as nothing to update.
  _tabBar = nullptr;
  _tabViews = nullptr;
  _toolbar = nullptr;
  _summary = nullptr;
  _ledBanner = nullptr;
  _tempHumBanner = nullptr;
  _bannersBox = nullptr;
  _cardsBox = nullptr;
  _cardsLayout = nullptr;
  _allPowerIcon = nullptr;
  // Tabs need landscape and a device that is online. An offline device in landscape gets the plain
  // column with the narrow inset and no toolbar.
  _content = !_options.isPortrait && _tabController && isOnline() ? buildLandscapeTabs(_main)
                                                                  : buildColumn(_options.isPortrait, _main);
  _mainLayout->addWidget(_content);
  // Stored after building, so the next refreshShape() compares against what is now on screen.
  _bannersShape = bannersKey();
  _summaryKey = summaryKey();
  // Has to be last: the builders leave the cards box empty.
  rebuildCards();
}

void PowerboardDetailWidget::refreshShape() {
  // A full rebuild also renews banners, cards and summary, so nothing more is left to refresh.
  if (shapeKey() != _shape) {
    rebuildMain();
    return;
  }
  // A banner coming or going (the light read with the first status, the sensor tip's preference)
  // replaces the banners alone: the tabs, and the reads of the one shown, stay.
  if (bannersKey() != _bannersShape) rebuildBanners();
  refreshCardsIfChanged();
  refreshSummary();
}

QWidget* PowerboardDetailWidget::buildColumn(bool portraitForm, QWidget* parent) {
  // The wide inset belongs to portrait; the narrow one is the same 8 that the landscape details
  // tab uses.
  const int inset = portraitForm ? 16 : 8;
  auto* page = new QWidget(parent);
  page->setObjectName(_options.isPortrait ? u"powerboardPortrait"_s : u"powerboardLandscape"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader(page));
  column->addWidget(_buildPowerboardTopBannersColumn(inset, page));
  const bool online = isOnline();
  if (online && _shouldShowElectricCensusEntry()) {
    auto* box = new QWidget(page);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(inset, 0, inset, 0);
    boxLayout->addWidget(_buildElectricSummary(box));
    column->addWidget(box);
  }
  // The summary was already placed above, outside the scroll area, so it is not asked for again
  // here. The stretch gives the cards all remaining height and keeps the toolbar at the bottom.
  column->addWidget(buildCardsScroll(inset, false, page), 1);
  if (portraitForm && online) {
    const QPointer<PowerboardDetailWidget> self(this);
    // The log entry gives way to statistics, as in the landscape tabs. Each callback goes through
    // the guarded pointer and does nothing once the page is gone.
    _toolbar = new PowerboardBottomToolbar(
        {.showElectricCensus = _shouldShowElectricCensusEntry(),
         .showElectricLog = _shouldShowElectricLogEntry() && !_shouldShowElectricCensusEntry(),
         .showTemperatureHumidity = _showTemperatureHumidityEntry(),
         .showLogQuery = _showPduLogQueryEntry(),
         .onElectricCensus = [self] { if (self) self->_openElectricCensus(); },
         .onElectricLog = [self] { if (self) self->_openElectricLog(); },
         .onTemperatureHumidity = [self] { if (self) self->_onTapTemperatureHumidity(); },
         .onLogQuery = [self] { if (self) self->_openPduLogQuery(); }},
        page);
    column->addWidget(_toolbar);
  }
  return page;
}

// Builds the scrolling area and records the empty cards box and its layout for rebuildCards().
// With withSummary the readings scroll together with the cards, as in the details tab; the column
// layout keeps them fixed above.
QWidget* PowerboardDetailWidget::buildCardsScroll(int inset, bool withSummary, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(u"powerboardCardsScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(inset, 8, inset, 8);
  bodyColumn->setSpacing(0);
  if (withSummary && isOnline() && _shouldShowElectricCensusEntry()) bodyColumn->addWidget(_buildElectricSummary(body));
  _cardsBox = new QWidget(body);
  _cardsBox->setObjectName(u"powerboardOutletCards"_s);
  _cardsLayout = new QVBoxLayout(_cardsBox);
  _cardsLayout->setContentsMargins(0, 0, 0, 0);
  _cardsLayout->setSpacing(0);
  bodyColumn->addWidget(_cardsBox, 1);
  // The scroll area takes ownership of the body, which had no parent until now. The body's layout
  // must be in place before this call for the content to be sized properly.
  scroll->setWidget(body);
  return scroll;
}

QWidget* PowerboardDetailWidget::buildLandscapeTabs(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"powerboardLandscape"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader(page));
  _tabBar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::fullWidth, _tabController, landscapeTabTitles(), page);
  column->addWidget(_tabBar);
  _tabViews = new QStackedWidget(page);
  _tabViews->setObjectName(u"powerboardTabViews"_s);
  const int count = _tabController->length();
  for (int i = 0; i < count; ++i) {
    // The details tab at once; the others when first shown, so their reads wait for the user.
    auto* holder = new QWidget(_tabViews);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);
    if (i == 0) layout->addWidget(buildTabView(0, holder));
    _tabViews->addWidget(holder);
  }
  const QPointer<PowerboardDetailWidget> self(this);
  const QPointer<QStackedWidget> views(_tabViews);
  // An empty holder layout marks a tab not built yet, so each view is created on its first showing
  // and then kept, along with its state, until the next rebuild.
  auto show = [self, views](int index) {
    if (!self || !views || index < 0 || index >= views->count()) return;
    QWidget* holder = views->widget(index);
    if (holder->layout()->count() == 0) holder->layout()->addWidget(self->buildTabView(index, holder));
    views->setCurrentIndex(index);
  };
  // The stacked widget is the receiver, so the connection ends with it, and rebuildMain() can cut
  // exactly this link while the controller lives on.
  connect(_tabController, &DetailTabController::indexChanged, _tabViews, show);
  // The controller may have survived a rebuild with another tab selected. If it stands at 2, tabs
  // 0 and 2 are built now and tab 1 still waits.
  show(_tabController->index());
  column->addWidget(_tabViews, 1);
  return page;
}

// Finds what an index means by listing the present tabs again. Without any electric entry but with
// temperature, index 1 is the temperature tab. There is no online check because tabs are built
// only while online. An index past the end falls back to the details.
QWidget* PowerboardDetailWidget::buildTabView(int index, QWidget* parent) {
  QList<TabKind> kinds{TabKind::details};
  if (_shouldShowElectricCensusEntry() || _shouldShowElectricLogEntry()) kinds << TabKind::electric;
  if (_showTemperatureHumidityEntry()) kinds << TabKind::temperatureHumidity;
  if (_showPduLogQueryEntry()) kinds << TabKind::logQuery;
  const TabKind kind = index < kinds.size() ? kinds[index] : TabKind::details;
  const QPointer<PowerboardDetailWidget> self(this);
  switch (kind) {
    case TabKind::details: {
      auto* tab = new QWidget(parent);
      tab->setObjectName(u"powerboardDetailsTab"_s);
      auto* column = new QVBoxLayout(tab);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      column->addWidget(_buildPowerboardTopBannersColumn(8, tab));
      column->addWidget(buildCardsScroll(8, true, tab), 1);
      return tab;
    }
    case TabKind::electric:
      if (_shouldShowElectricCensusEntry()) {
        ElectricStatisticsWidget::Options options;
        // Inside a tab the header is hidden and there is no page to go back to, so going back does
        // nothing.
        options.onBack = [] {};
        options.hardware = _options.device;
        options.isPortrait = _options.isPortrait;
        options.showHeader = false;
        options.detail = _detail.data();
        options.onOpenFullscreenOnParent = [self](ElectricStatisticsSubPage page, std::optional<qint64> outlet) {
          if (self) self->_openElectricStatisticsSubpageOnParent(page, outlet);
        };
        return new ElectricStatisticsWidget(std::move(options), parent);
      }
      return new ElectricLogWidget(
          {.hardware = _options.device, .onBack = [] {}, .useCache = true, .showHeader = false, .detail = _detail.data()},
          parent);
    case TabKind::temperatureHumidity:
      return temperatureHumidityEntry(false, {}, parent);
    case TabKind::logQuery: {
      LogQueryWidget::Options options;
      options.hardware = _options.device;
      options.isPortrait = _options.isPortrait;
      options.showHeader = false;
      options.onBack = [] {};
      options.detail = _detail.data();
      options.onOpenAlarmLog = [self](qint64 outlet) {
        if (!self) return;
        // Stored before the page is opened, so the chosen outlet is already known when the page is
        // shown.
        self->_alarmLogOutletIndex = outlet;
        self->showStackPage(PowerboardStackPageType::hardwareAlarmLog);
      };
      // The outlet is ignored here: the switch log opens for the device as a whole.
      options.onOpenSwitchLog = [self](qint64) {
        if (self) self->showStackPage(PowerboardStackPageType::electricLog);
      };
      return new LogQueryWidget(std::move(options), parent);
    }
  }
  return new QWidget(parent);
}

void PowerboardDetailWidget::rebuildBanners() {
  _bannersShape = bannersKey();
  QWidget* old = _bannersBox;
  // Nothing to replace before the first build; the key stored above is enough.
  if (!old || !old->parentWidget() || !old->parentWidget()->layout()) return;
  QWidget* holder = old->parentWidget();
  _ledBanner = nullptr;
  _tempHumBanner = nullptr;
  // The builder overwrites _bannersBox, which is why the old box was saved first. The inset
  // recorded at the first build keeps the new banners aligned with the cards.
  QWidget* fresh = _buildPowerboardTopBannersColumn(_bannersInset, holder);
  // The new box takes the old one's place in the layout. replaceWidget() returns the old layout
  // item, which now belongs to the caller and is deleted here; the old widget itself is not.
  delete holder->layout()->replaceWidget(old, fresh);
  // Later: the old banners may be running the close that brought us here.
  old->hide();
  // Until it is deleted the old box is still a child, so its name is cleared and a lookup by name
  // finds the new one.
  old->setObjectName(QString());
  old->deleteLater();
}

// Builds the banners for both layouts and remembers box and inset for rebuildBanners(). The light
// banner needs an online device, so it can stand with the sensor banner but never with the offline
// notice. With no banner the box is simply empty, yet still holds the place for later ones.
QWidget* PowerboardDetailWidget::_buildPowerboardTopBannersColumn(int inset, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"powerboardTopBanners"_s);
  _bannersBox = box;
  _bannersInset = inset;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(inset, 0, inset, 0);
  column->setSpacing(0);
  const QPointer<PowerboardDetailWidget> self(this);
  if (ledOff()) {
    auto* led = new LedSwitchCloseNotcieWidget(
        [self] {
          if (self) self->_openHardwareSetting(true);
        },
        false, box);
    _ledBanner = led;
    column->addWidget(led);
  }
  if (!isOnline()) {
    column->addWidget(new HardwareOfflineNoticeWidget(box));
    column->addSpacing(28);
    column->addWidget(new DetailTipsWidget(getLocalizations(this).deviceOffline(),
                                           [self] {
                                             if (!self) return;
                                             // The coroutine starts with the call and goes on
                                             // after this handle is destroyed; the variable only
                                             // takes the result.
                                             QCoro::Task<> loading = self->_loadDataWithEntryLoading();
                                             Q_UNUSED(loading);
                                           },
                                           box));
    column->addSpacing(20);
  } else if (_supportTemperatureHumidity() && _showTempHumBanner) {
    const QString sn = _options.device ? _options.device->sn : QString();
    auto* banner = new PowerboardTempHumWarningBanner({.sn = sn,
                                                       .visible = true,
                                                       .isConnected = &HardwareItemUtils::isTemperatureHumidityConnected,
                                                       .prefKey = kTempHumTipKey + sn,
                                                       .onClosed =
                                                           [self] {
                                                             if (!self) return;
                                                             // Changes the banners key, so refreshShape()
                                                             // replaces the banners without touching the tabs or
                                                             // cards.
                                                             self->_showTempHumBanner = false;
                                                             self->refreshShape();
                                                           },
                                                       .detail = _detail.data(),
                                                       .openHelp = {}},
                                                      box);
    _tempHumBanner = banner;
    column->addWidget(banner);
  }
  return box;
}

// Rounds to the nearest whole unit by adding half before the integer division: 1499 becomes 1999 /
// 1000 = 1, and 1500 becomes 2000 / 1000 = 2. A missing reading shows dashes, so it is not
// mistaken for zero.
QString PowerboardDetailWidget::summaryValue(std::optional<qint64> thousandths) {
  if (!thousandths) return u"--"_s;
  return QString::number((*thousandths + 500) / 1000);
}

// Made of the rounded texts, not the raw readings, so a change the user could not see causes no
// rebuild: a power of 1200 and one of 1400 both read "1". No readings at all give "-".
QString PowerboardDetailWidget::summaryKey() const {
  const std::optional<PlugElectricInfo> info = _detail ? _detail->selectedHardwareElectricInfo() : std::nullopt;
  if (!info) return u"-"_s;
  return u"%1|%2|%3|%4|%5"_s.arg(summaryValue(info->power), summaryValue(info->vol), summaryValue(info->curr),
                                  info->temperature.value_or(QString()), info->humidity.value_or(QString()));
}

QWidget* PowerboardDetailWidget::_buildElectricSummary(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(this);
  const std::optional<PlugElectricInfo> info = _detail ? _detail->selectedHardwareElectricInfo() : std::nullopt;
  // The three totals fill the first line of three; temperature and humidity, where supported,
  // start the second.
  QList<CurrentValueItem*> items{
      new CurrentValueItem(texts.hwTotalPower(), summaryValue(info ? info->power : std::nullopt)),
      new CurrentValueItem(texts.hwTotalVoltage(), summaryValue(info ? info->vol : std::nullopt)),
      new CurrentValueItem(texts.hwTotalCurrent(), summaryValue(info ? info->curr : std::nullopt))};
  if (_supportTemperatureHumidity()) {
    const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
    // Blank text and a literal "--" both count as no reading and are drawn in the dimmer colour. "
    // 23.5 " is trimmed to "23.5" in the normal one.
    auto reading = [&colors](const std::optional<QString>& text) -> std::pair<QString, QColor> {
      const QString trimmed = text.value_or(QString()).trimmed();
      if (trimmed.isEmpty() || trimmed == u"--"_s) return {u"--"_s, colors.text4};
      return {trimmed, colors.text1};
    };
    const auto [temperature, temperatureColor] = reading(info ? info->temperature : std::nullopt);
    const auto [humidity, humidityColor] = reading(info ? info->humidity : std::nullopt);
    items << new CurrentValueItem(texts.hwTemperatureC(), temperature, temperatureColor)
          << new CurrentValueItem(texts.hwHumidityPercent(), humidity, humidityColor);
  }
  auto* box = new QWidget(parent);
  box->setObjectName(u"powerboardElectricSummary"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 10, 0, 10);
  column->addWidget(new ElectricInfoListWidget(items, 3, box));
  _summary = box;
  return box;
}

void PowerboardDetailWidget::refreshSummary() {
  const QString key = summaryKey();
  if (key == _summaryKey) return;
  _summaryKey = key;
  // The key is kept even when this layout has no summary, and there is then nothing to replace.
  if (!_summary || !_summary->parentWidget() || !_summary->parentWidget()->layout()) return;
  // Saved before building, because _buildElectricSummary() points _summary at the new box.
  QWidget* old = _summary;
  QWidget* fresh = _buildElectricSummary(old->parentWidget());
  old->parentWidget()->layout()->replaceWidget(old, fresh);
  // Shown at once, as the cards are, so the scrolled list never lays out without it.
  if (fresh->parentWidget()->isVisible()) fresh->show();
  old->hide();
  old->deleteLater();
}

// ---- reads of this layout ----

QCoro::Task<> PowerboardDetailWidget::_getPlugElectric() {
  // The page may be destroyed while the read is pending, so it is watched from outside and tested
  // before any member is used again.
  const QPointer<PowerboardDetailWidget> self(this);
  if (!isOnline()) co_return;
  const QString sn = _options.device && !_options.device->sn.isEmpty() ? _options.device->sn : QString();
  std::optional<PlugElectricInfo> info;
  try {
    QCoro::Task<PlugElectricInfo> reading = _options.fetchElectric(sn);
    info = co_await std::move(reading);
  } catch (const std::exception&) {
    // The readings shown stay.
    co_return;
  }
  if (!self || !_detail) co_return;
  // Written to the view model, not to the widgets: summaryKey() and _buildElectricSummary() both
  // read it from there.
  _detail->setSelectedHardwareElectricInfo(info);
}

QCoro::Task<> PowerboardDetailWidget::_restoreTempHumWarningBannerIfNeeded() {
  const QPointer<PowerboardDetailWidget> self(this);
  const QString sn = _options.device ? _options.device->sn : QString();
  // Without a serial number there is no key to look up, and the flag stays as it was; a failed
  // read below ends the same way.
  if (sn.isEmpty()) co_return;
  QVariant closed;
  try {
    QCoro::Task<QVariant> reading = SafeSharedPreferencesUtils::getData(kTempHumTipKey + sn, false);
    closed = co_await std::move(reading);
  } catch (const std::exception&) {
    co_return;
  }
  if (!self) co_return;
  // A stored false or an empty value counts as not closed, so the banner shows until the user has
  // dismissed it for this device.
  _showTempHumBanner = !closed.toBool();
  refreshShape();
}

QCoro::Task<> PowerboardDetailWidget::_loadDataWithEntryLoading() {
  const QPointer<PowerboardDetailWidget> self(this);
  // updateOverlay() follows each change of the flag, so the overlay covers the page for as long as
  // enter() is running.
  setEntryLoading(true);
  updateOverlay();
  co_await enter();
  // The user may leave during the load; a destroyed page has no overlay left to take down.
  if (!self) co_return;
  setEntryLoading(false);
  updateOverlay();
}
