#include "powerboard_detail_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app_localizations.h"
#include "bind_device_list_widget.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "dialog/modify_value_dialog.h"
#include "firmware_upgrade_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_record_updates.h"
#include "hardware_setting_widget.h"
#include "l10n.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "pexa_router.h"
#include "powerboard_all_power_nav_icon_widget.h"
#include "powerboard_outlet_card.h"
#include "router_dialog.h"
#include "time_source.h"

#include <qcoro/qcorosignal.h>
#include "powerboard_timing_countdown_widget.h"
#include "provider_scope.h"
#include "toast/pexa_toast.h"
#include "unbind_device_list_widget.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

qint64 PowerboardDetailWidget::shownOutletCount(const WakeupDeviceItem& device) {
  return std::clamp<qint64>(device.outletCount, 0, kMaxOutlets);
}

PowerboardDetailWidget::PowerboardDetailWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"powerboardDetail"_s);
  if (!_options.fetchStatus) {
    _options.fetchStatus = [](std::shared_ptr<WakeupDeviceItem> device) {
      return HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(std::move(device));
    };
  }
  if (!_options.saveRemark) _options.saveRemark = &HardwareRecordUpdates::updatePowerboardOutletRemark;
  if (!_options.switchAll) {
    _options.switchAll = [](bool on, QString sn) {
      return on ? ExtensionDetailPlugOpsOnWakeupDeviceItem::openAllPlug(sn)
                : ExtensionDetailPlugOpsOnWakeupDeviceItem::closeAllPlug(sn);
    };
  }
  if (!_options.fetchElectric) _options.fetchElectric = &ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugElectric;
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  initStackPageController(this);
  initEntryLoading(_options.device);
  {
    const QPointer<PowerboardDetailWidget> self(this);
    _cntDownTicker = std::make_unique<MultiCountdownTicker<qint64>>(
        [self] {
          if (self) self->refreshCardProgress();
        },
        [] {},
        [self](const QSet<qint64>& expired) {
          if (self) self->_applyLocalUpdatesAfterCountdownExpired(expired);
        });
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _main = new QWidget;
  _main->setObjectName(u"powerboardDetailMain"_s);
  _mainLayout = new QVBoxLayout(_main);
  _mainLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buildMultiStackPage(_main, this));
  _overlay = new DetailLoadingOverlay(QString(), this);
  rebuildMain();
  updateOverlay();
  if (_detail) {
    connect(_detail, &HardwareDetailViewModel::changed, this, [this] { refreshShape(); });
    const QPointer<PowerboardDetailWidget> self(this);
    // A pushed switch of one outlet ends that outlet's countdown, no other.
    _detail->onOutletSwitched = [self](qint64 index) {
      if (!self) return;
      QCoro::Task<> cancelling = self->_cancelOutletCntDownAfterManualSwitchIfNeeded(index);
      Q_UNUSED(cancelling);
    };
  }
  QCoro::Task<> banner = _restoreTempHumWarningBannerIfNeeded();
  Q_UNUSED(banner);
  QCoro::Task<> entering = enter();
  Q_UNUSED(entering);
}

PowerboardDetailWidget::~PowerboardDetailWidget() {
  if (_detail) _detail->onOutletSwitched = nullptr;
  delete _tabController;
  _tabController = nullptr;
  _cntDownTicker->dispose();
  disposeStackPageController();
}

bool PowerboardDetailWidget::isOnline() const { return HardwareItemUtils::isOnline(_options.device); }

QCoro::Task<> PowerboardDetailWidget::enter() {
  const QPointer<PowerboardDetailWidget> self(this);
  co_await _getPlugStatus();
  if (!self) co_return;
  setEntryLoading(false);
  rebuildMain();
  updateOverlay();
  const bool first = !_firstLoadDone;
  if (first) {
    _firstLoadDone = true;
    const std::function<void()> firstLoad = _options.onFirstLoad;
    if (firstLoad) firstLoad();
    if (!self) co_return;
  }
  if (!isOnline()) {
    if (first && _options.openedBySn) PexaToast::showToast(window(), getLocalizations(this).hardwareInitializing());
    // What an offline device last counted down or read no longer holds.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      if (self->_detail) self->_detail->setSelectedHardwareElectricInfo(std::nullopt);
      self->setOutletCntDowns({});
    });
    co_return;
  }
  QCoro::Task<> electric = _getPlugElectric();
  Q_UNUSED(electric);
  if (!shownStackPage()) {
    QCoro::Task<> offering = maybeOfferFirmwareUpgradeAtEntry(
        {.closeStackedFirmware =
             [self] {
               if (self) self->hideStackPage();
             },
         .device = _options.device,
         .isPortrait = _options.isPortrait,
         .detailBack = _options.onBack,
         .openStackedFirmware =
             [self] {
               if (self) self->showStackPage(PowerboardStackPageType::firmwareUpgrade);
             }});
    Q_UNUSED(offering);
  }
  co_await _getPlugCntDowns();
}

QCoro::Task<> PowerboardDetailWidget::_getPlugStatus() {
  const QPointer<PowerboardDetailWidget> self(this);
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!device) co_return;
  const std::optional<PlugStatus> status = co_await _options.fetchStatus(device);
  if (!self) co_return;
  if (status && _detail) _detail->setSelectedHardwareOutletStatus(status);
}

QCoro::Task<> PowerboardDetailWidget::_getPlugCntDowns() {
  const QPointer<PowerboardDetailWidget> self(this);
  const std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!device || !isOnline() || !_options.cntDownOps.get) co_return;
  const qint64 count = shownOutletCount(*device);
  if (device->sn.isEmpty() || count < 1) {
    setOutletCntDowns({});
    co_return;
  }
  const QString sn = device->sn;
  // All reads run at once; they are awaited in order.
  std::vector<QCoro::Task<PlugCntDown>> reads;
  reads.reserve(std::size_t(count));
  for (qint64 i = 0; i < count; ++i) reads.push_back(_options.cntDownOps.get(i, sn));
  QMap<qint64, PlugCntDown> read;
  bool failed = false;
  for (qint64 i = 0; i < count; ++i) {
    try {
      PlugCntDown record = co_await reads[std::size_t(i)];
      if (HardwareDetailViewModel::isRunningCountdown(record)) read.insert(i, record);
    } catch (const std::exception&) {
      failed = true;
    }
  }
  if (!self || failed || _options.device != device) co_return;
  setOutletCntDowns(std::move(read));
}

void PowerboardDetailWidget::setOutletCntDowns(QMap<qint64, PlugCntDown> cntDowns) {
  _outletCntDowns = std::move(cntDowns);
  std::vector<std::pair<qint64, std::optional<PlugCntDown>>> entries;
  for (auto it = _outletCntDowns.cbegin(); it != _outletCntDowns.cend(); ++it) entries.push_back({it.key(), it.value()});
  _cntDownTicker->replaceAll(entries);
  refreshCardsIfChanged();
  refreshCardProgress();
}

void PowerboardDetailWidget::refreshCardProgress() {
  for (PowerboardOutletCard* card : cards()) card->setCountdownProgress(_getOutletCntDownProgress(card->options().index));
}

std::optional<double> PowerboardDetailWidget::_getOutletCntDownProgress(qint64 index) const {
  const auto found = _outletCntDowns.constFind(index);
  if (found == _outletCntDowns.cend()) return std::nullopt;
  return _cntDownTicker->progress(index, *found);
}

void PowerboardDetailWidget::_applyLocalUpdatesAfterCountdownExpired(const QSet<qint64>& expired) {
  std::optional<PlugStatus> status = _detail ? _detail->selectedHardwareOutletStatus() : std::nullopt;
  if (_outletCntDowns.isEmpty() || expired.isEmpty()) return;
  const QMap<qint64, PlugCntDown> before = _outletCntDowns;
  QMap<qint64, PlugCntDown> kept = before;
  bool removed = false;
  for (qint64 index : expired) removed |= kept.remove(index) > 0;
  if (removed) {
    _outletCntDowns = kept;
    _cntDownTicker->removeKeys(expired);
    refreshCardsIfChanged();
  }
  if (!status || !_detail) return;
  bool changed = false;
  for (qint64 index : expired) {
    const auto found = before.constFind(index);
    if (found == before.cend()) continue;
    PlugSocketStatus* outlet = status->getOutlet(index);
    if (!outlet) continue;
    outlet->status = found->action == 1 ? 1 : 0;
    changed = true;
  }
  if (changed) _detail->setSelectedHardwareOutletStatus(status);
}

QCoro::Task<> PowerboardDetailWidget::_cancelOutletCntDownAfterManualSwitchIfNeeded(qint64 index) {
  const QPointer<PowerboardDetailWidget> self(this);
  const auto found = _outletCntDowns.constFind(index);
  if (found == _outletCntDowns.cend() || !HardwareDetailViewModel::isRunningCountdown(*found)) co_return;
  const QString sn = _options.device ? _options.device->sn : QString();
  if (sn.isEmpty() || !_options.cntDownOps.del) co_return;
  try {
    co_await _options.cntDownOps.del(index, sn);
  } catch (const std::exception&) {
    // The device ends it anyway when the outlet's state no longer matches; nothing to roll back.
  }
  if (!self) co_return;
  QMap<qint64, PlugCntDown> kept = _outletCntDowns;
  kept.remove(index);
  setOutletCntDowns(std::move(kept));
}

QCoro::Task<> PowerboardDetailWidget::_onOutletSwitchFinished(qint64 index) {
  const QPointer<PowerboardDetailWidget> self(this);
  co_await _cancelOutletCntDownAfterManualSwitchIfNeeded(index);
  if (!self) co_return;
  co_await _getPlugStatus();
  if (!self) co_return;
  co_await _getPlugCntDowns();
}

std::optional<PlugSocketStatus> PowerboardDetailWidget::outletStatus(qint64 index) const {
  if (!_detail || !_detail->selectedHardwareOutletStatus()) return std::nullopt;
  const PlugSocketStatus* outlet = _detail->selectedHardwareOutletStatus()->getOutlet(index);
  if (!outlet) return std::nullopt;
  return *outlet;
}

std::shared_ptr<VNHost> PowerboardDetailWidget::_getBindedHostForOutlet(qint64 index) const {
  if (!_options.device) return nullptr;
  for (const WakeupDeviceItemRemote& remote : _options.device->remotes) {
    if (remote.number != index) continue;
    const QList<std::shared_ptr<VNHost>> hosts = HardwareRecordUpdates::getBindedRemotes({remote.remoteId});
    return hosts.isEmpty() ? nullptr : hosts.first();
  }
  return nullptr;
}

QString PowerboardDetailWidget::_getOutletCntDownTip(qint64 index) const {
  const auto found = _outletCntDowns.constFind(index);
  if (found == _outletCntDowns.cend() || !HardwareDetailViewModel::isRunningCountdown(*found)) return u"--"_s;
  return found->getCountDownTimeTips(getLocalizations(this), std::nullopt, true);
}

QString PowerboardDetailWidget::cardsKey() const {
  QStringList parts{QString::number(isOnline())};
  const qint64 count = _options.device ? shownOutletCount(*_options.device) : 0;
  for (qint64 i = 0; i < count; ++i) {
    const std::optional<PlugSocketStatus> status = outletStatus(i);
    const std::shared_ptr<VNHost> host = _getBindedHostForOutlet(i);
    parts << u"%1/%2/%3/%4/%5"_s.arg(status ? status->status : -1)
                 .arg(PowerboardOutletCard::powerText(status), _getOutletCntDownTip(i),
                      _options.device ? PowerboardOutletCard::remarkOf(*_options.device, i) : QString(),
                      host ? host->name() : QString());
  }
  return parts.join(u'|');
}

void PowerboardDetailWidget::refreshCardsIfChanged() {
  if (cardsKey() == _cardsKey) return;
  // A card whose switch is asking, switching or rippling stays: rebuilt under it, the switch would
  // never report its success, and the reads after the switch would not follow. The device's push
  // of the new state usually arrives before that report.
  const QList<PowerboardOutletCard*> shown = cards();
  const bool switching = std::any_of(shown.cbegin(), shown.cend(), [](PowerboardOutletCard* card) {
    return card->switchWidget() && (card->switchWidget()->busy() || card->switchWidget()->rippleRunning());
  });
  if (switching) {
    if (_cardsRefreshPending) return;
    _cardsRefreshPending = true;
    QTimer::singleShot(kCardsRefreshRetryMs, this, [this] {
      _cardsRefreshPending = false;
      refreshCardsIfChanged();
    });
    return;
  }
  rebuildCards();
}

QList<PowerboardOutletCard*> PowerboardDetailWidget::cards() const {
  if (!_cardsBox) return {};
  return _cardsBox->findChildren<PowerboardOutletCard*>(Qt::FindDirectChildrenOnly);
}

void PowerboardDetailWidget::rebuildCards() {
  if (!_cardsBox) return;
  _cardsKey = cardsKey();
  // The old cards go at the next turn: a switch reporting its success may still be on the stack.
  for (PowerboardOutletCard* card : cards()) {
    _cardsLayout->removeWidget(card);
    card->hide();
    card->setParent(nullptr);
    card->deleteLater();
  }
  while (QLayoutItem* item = _cardsLayout->takeAt(0)) delete item;
  const qint64 count = _options.device ? shownOutletCount(*_options.device) : 0;
  const QPointer<PowerboardDetailWidget> self(this);
  for (qint64 i = 0; i < count; ++i) {
    PowerboardOutletCard::Options card;
    card.index = i;
    card.outletCount = count;
    card.device = _options.device;
    card.status = outletStatus(i);
    card.bindedHost = _getBindedHostForOutlet(i);
    card.countdownProgress = _getOutletCntDownProgress(i);
    card.onEditRemark = [self, i] {
      if (self) self->_editOutletRemark(i);
    };
    card.onSwitchFinished = [self, i] {
      if (!self) return;
      QCoro::Task<> after = self->_onOutletSwitchFinished(i);
      Q_UNUSED(after);
    };
    card.onBind = [self, i](bool bound) {
      if (self) self->_onTapBind(i, bound);
    };
    card.onTiming = [self, i] {
      if (self) self->_onTapTiming(i);
    };
    card.countdownText = _getOutletCntDownTip(i);
    card.isPortrait = _options.isPortrait;
    card.switchServices = _options.switchServices;
    auto* built = new PowerboardOutletCard(std::move(card), _cardsBox);
    _cardsLayout->addWidget(built);
    // Shown now, not at the layout's later turn: a layout pass between would find only hidden
    // cards, shrink the list to nothing and leave it scrolled back to the top.
    if (_cardsBox->isVisible()) built->show();
    _cardsLayout->addSpacing(8);
  }
  _cardsLayout->addStretch(1);
}

QWidget* PowerboardDetailWidget::buildHeader(QWidget* parent) {
  const QPointer<PowerboardDetailWidget> self(this);
  auto* right = new QWidget;
  auto* row = new QHBoxLayout(right);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _allPowerIcon = nullptr;
  if (isOnline() && HardwareItemUtils::shouldShowPduAllPowerEntry(_options.device)) {
    _allPowerIcon = new PowerboardAllPowerNavIconWidget({.enabled = !_allOperating,
                                                         .onAllOn =
                                                             [self] {
                                                               if (self) self->_showAllOperateConfirmDialog(true);
                                                             },
                                                         .onAllOff =
                                                             [self] {
                                                               if (self) self->_showAllOperateConfirmDialog(false);
                                                             },
                                                         .position = PopMenuPosition::leftBottom},
                                                        right);
    row->addWidget(_allPowerIcon);
  }
  row->addWidget(new HardwareDetailNavSettingBtn(_options.device, [self] {
    if (self) self->_openHardwareSetting();
  }, right));
  return new DetailNavWidget({.title = _options.device ? _options.device->name : QString(),
                              .onBack = _options.onBack,
                              .rightView = right,
                              .subtitle = nullptr},
                             parent);
}

void PowerboardDetailWidget::updateOverlay() {
  const bool show = (entryLoading() && !shownStackPage()) || _allOperating;
  _overlay->setGeometry(rect());
  _overlay->setVisible(show);
  if (show) _overlay->raise();
}

void PowerboardDetailWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _overlay->setGeometry(rect());
}

void PowerboardDetailWidget::_editOutletRemark(qint64 index) {
  const AppLocalizations& texts = getLocalizations(this);
  const QString current = _options.device ? PowerboardOutletCard::remarkOf(*_options.device, index) : QString();
  const QPointer<PowerboardDetailWidget> self(this);
  auto save = [self, index, current](const QString& value, std::function<void(ModifyValueCompletion)> done) {
    const QString text = value.trimmed();
    if (!self || text == current) {
      done({});
      return;
    }
    auto run = [](QPointer<PowerboardDetailWidget> page, qint64 outlet, QString remark,
                  std::function<void(ModifyValueCompletion)> finish) -> QCoro::Task<> {
      std::shared_ptr<WakeupDeviceItem> device = page->_options.device;
      const std::optional<QString> error = co_await page->_options.saveRemark(device, outlet, remark);
      if (!page) co_return;
      if (error) {
        finish({.error = *error, .hideDialog = false});
        co_return;
      }
      if (device) {
        if (!device->memos) device->memos = QMap<qint64, QString>();
        device->memos->insert(outlet, remark);
      }
      finish({});
      page->refreshCardsIfChanged();
    };
    QCoro::Task<> saving = run(self, index, text, std::move(done));
    Q_UNUSED(saving);
  };
  QCoro::Task<> asking = showModifyValueDialog(
      save, this, current, texts.editOutletRemarkTitle(index + 1),
      {.allowEmpty = true, .hintText = texts.lackDesTip(), .limitCount = 20});
  Q_UNUSED(asking);
}

void PowerboardDetailWidget::setDevice(std::shared_ptr<WakeupDeviceItem> device) {
  const bool other = !_options.device || !device || device->deviceId != _options.device->deviceId;
  _options.device = std::move(device);
  if (other) {
    setOutletCntDowns({});
    if (!shownStackPage()) {
      initEntryLoading(_options.device);
      resetFirmwareUpgradeEntryState();
    } else {
      setEntryLoading(false);
      // The open sub-page stays open, now for the chosen strip, on its first outlet: what it held
      // of the first strip (the outlet picked there, the upgrade found for it) goes with it.
      _selectedOutletIndex = 0;
      _justBoundOutletIndex.reset();
      _chartOutletIndex.reset();
      _alarmLogOutletIndex.reset();
      clearEntryFirmwareUpgradeInfo();
      rebuildShownStackPage();
    }
    QCoro::Task<> entering = enter();
    Q_UNUSED(entering);
  }
  rebuildMain();
  updateOverlay();
}
