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
    _options.switchAll = [](bool on, QString sn) { return on ? ExtensionDetailPlugOpsOnWakeupDeviceItem::openAllPlug(sn) : ExtensionDetailPlugOpsOnWakeupDeviceItem::closeAllPlug(sn); };
  }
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
    connect(_detail, &HardwareDetailViewModel::changed, this, [this] { refreshCardsIfChanged(); });
    const QPointer<PowerboardDetailWidget> self(this);
    // A pushed switch of one outlet ends that outlet's countdown, no other.
    _detail->onOutletSwitched = [self](qint64 index) {
      if (!self) return;
      QCoro::Task<> cancelling = self->_cancelOutletCntDownAfterManualSwitchIfNeeded(index);
      Q_UNUSED(cancelling);
    };
  }
  QCoro::Task<> entering = enter();
  Q_UNUSED(entering);
}

PowerboardDetailWidget::~PowerboardDetailWidget() {
  if (_detail) _detail->onOutletSwitched = nullptr;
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
  if (!_firstLoadDone) {
    _firstLoadDone = true;
    const std::function<void()> firstLoad = _options.onFirstLoad;
    if (firstLoad) firstLoad();
    if (!self) co_return;
  }
  if (!isOnline()) {
    if (_options.openedBySn) PexaToast::showToast(window(), getLocalizations(this).hardwareInitializing());
    // What an offline device last counted down no longer holds.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      if (self->_detail) self->_detail->setSelectedHardwareElectricInfo(std::nullopt);
      self->setOutletCntDowns({});
    });
    co_return;
  }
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
  if (cardsKey() != _cardsKey) rebuildCards();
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
    _cardsLayout->addWidget(new PowerboardOutletCard(std::move(card), _cardsBox));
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

void PowerboardDetailWidget::rebuildMain() {
  if (_content) {
    _mainLayout->removeWidget(_content);
    _content->hide();
    _content->deleteLater();
  }
  _content = new QWidget(_main);
  _content->setObjectName(_options.isPortrait ? u"powerboardPortrait"_s : u"powerboardLandscape"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader(_content));
  auto* scroll = new QScrollArea(_content);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, _options.isPortrait ? 20 : 12, 16, 12);
  bodyColumn->setSpacing(0);
  if (!isOnline()) {
    bodyColumn->addWidget(new HardwareOfflineNoticeWidget(body));
    bodyColumn->addSpacing(12);
  }
  _cardsBox = new QWidget(body);
  _cardsBox->setObjectName(u"powerboardOutletCards"_s);
  _cardsLayout = new QVBoxLayout(_cardsBox);
  _cardsLayout->setContentsMargins(0, 0, 0, 0);
  _cardsLayout->setSpacing(0);
  bodyColumn->addWidget(_cardsBox, 1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  _mainLayout->addWidget(_content);
  rebuildCards();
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

void PowerboardDetailWidget::_onTapBind(qint64 index, bool bound) {
  _selectedOutletIndex = index;
  const QPointer<PowerboardDetailWidget> self(this);
  if (bound) {
    QWidget* page = _options.isPortrait ? new UnBindDeviceListWidget({.device = _options.device,
                                                                      .index = index,
                                                                      .onBack = portraitBackAction(this),
                                                                      .guideFirst = false,
                                                                      .guideAsRoute = true,
                                                                      .detail = _detail.data()})
                                        : nullptr;
    QCoro::Task<QVariant> opening =
        openDetailSubPage(this, page, _options.isPortrait, u"/hardwareUnBindDevice"_s, [self] {
          if (self) self->showStackPage(PowerboardStackPageType::unbindDevice);
        });
    Q_UNUSED(opening);
    return;
  }
  QWidget* page = _options.isPortrait ? new BindDeviceListWidget({.device = _options.device,
                                                                  .index = index,
                                                                  .onBack = portraitBackAction(this),
                                                                  .onBound = {},
                                                                  .detail = _detail.data()})
                                      : nullptr;
  auto run = [](QPointer<PowerboardDetailWidget> page, QWidget* bindPage, qint64 outlet) -> QCoro::Task<> {
    QCoro::Task<QVariant> opening =
        openDetailSubPage(page, bindPage, page->_options.isPortrait, u"/hardwareBindHostList"_s, [page] {
          if (page) page->showStackPage(PowerboardStackPageType::bindDevice);
        });
    const QVariant popped = co_await opening;
    if (!page) co_return;
    if (popped.toBool() && page->_options.isPortrait) {
      QWidget* next = new UnBindDeviceListWidget({.device = page->_options.device,
                                                  .index = outlet,
                                                  .onBack = portraitBackAction(page),
                                                  .guideFirst = true,
                                                  .guideAsRoute = true,
                                                  .detail = page->_detail.data()});
      QCoro::Task<QVariant> unbind =
          openDetailSubPage(page, next, true, u"/hardwareUnBindDevice"_s, [] {});
      Q_UNUSED(unbind);
    }
    if (page) page->refreshCardsIfChanged();
  };
  QCoro::Task<> binding = run(self, page, index);
  Q_UNUSED(binding);
}

void PowerboardDetailWidget::_onTapTiming(qint64 index) {
  _selectedOutletIndex = index;
  const QPointer<PowerboardDetailWidget> self(this);
  if (!_options.isPortrait) {
    showStackPage(PowerboardStackPageType::timingList);
    updateOverlay();
    return;
  }
  auto* page = new PowerboardTimingCountdownWidget({.device = _options.device,
                                                    .outletIndex = index,
                                                    .onBack = portraitBackAction(this),
                                                    .isPortrait = true,
                                                    .cntDownOps = _options.cntDownOps});
  auto run = [](QPointer<PowerboardDetailWidget> page, QWidget* timing) -> QCoro::Task<> {
    QCoro::Task<QVariant> opening = openDetailSubPage(page, timing, true, u"/hardwareTimeList"_s, [] {});
    co_await opening;
    // The countdown may have been started or cancelled there.
    if (page) co_await page->_getPlugCntDowns();
  };
  QCoro::Task<> timing = run(self, page);
  Q_UNUSED(timing);
}

void PowerboardDetailWidget::_showAllOperateConfirmDialog(bool on) {
  if (!isOnline()) return;
  const AppLocalizations& texts = getLocalizations(this);
  if (!_options.device || _options.device->sn.isEmpty() || shownOutletCount(*_options.device) < 1) {
    PexaToast::showToast(this, texts.operateFail());
    return;
  }
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = on ? texts.hwPduAllPowerOnTitle() : texts.hwPduAllPowerOffTitle();
  dialog.content = on ? texts.hwPduAllPowerOnMessage() : texts.hwPduAllPowerOffMessage();
  dialog.showCloseButton = false;
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.confirm();
  dialog.barrierDismissible = true;
  dialog.cancelCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, false);
  };
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  auto run = [](QPointer<PowerboardDetailWidget> page, RouterDialog::ModalDialogOptions options,
                bool switchOn) -> QCoro::Task<> {
    QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(page, std::move(options));
    const QVariant answer = co_await std::move(asking);
    if (!page || !answer.toBool()) co_return;
    co_await page->_operateAllPlug(switchOn);
  };
  QCoro::Task<> asking = run(QPointer<PowerboardDetailWidget>(this), std::move(dialog), on);
  Q_UNUSED(asking);
}

namespace {

// The limit of a switch of every outlet was reached first.
struct AllSwitchTimedOut {};

}  // namespace

QCoro::Task<> PowerboardDetailWidget::_operateAllPlug(bool on) {
  if (_allOperating) co_return;
  const QPointer<PowerboardDetailWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!isOnline() || !device || device->sn.isEmpty() || shownOutletCount(*device) < 1) {
    PexaToast::showToast(this, texts.operateFail());
    co_return;
  }
  const QString sn = device->sn;
  const QString failed = on ? texts.hwOpenFailed() : texts.closeFailed();
  _allOperating = true;
  if (_allPowerIcon) _allPowerIcon->setIconEnabled(false);
  updateOverlay();
  std::optional<QString> toast;
  bool offline = false;
  try {
    // The request and the limit race; a late answer is dropped.
    auto wait = std::make_shared<PowerboardAllSwitchWait>();
    auto outcome = std::make_shared<std::exception_ptr>();
    auto request = [](std::function<QCoro::Task<void>(bool, QString)> send, bool switchOn, QString serial,
                      std::shared_ptr<PowerboardAllSwitchWait> waiting,
                      std::shared_ptr<std::exception_ptr> result) -> QCoro::Task<> {
      std::exception_ptr failure;
      try {
        QCoro::Task<void> sending = send(switchOn, serial);
        co_await std::move(sending);
      } catch (...) {
        failure = std::current_exception();
      }
      if (waiting->settledOnce()) co_return;
      *result = failure;
      waiting->settle();
    };
    QCoro::Task<> sending = request(_options.switchAll, on, sn, wait, outcome);
    Q_UNUSED(sending);
    std::unique_ptr<vn::toolkit::Timer> limit;
    if (!wait->settledOnce()) {
      limit = vn::toolkit::singleShot(_options.switchAllLimitMs, [wait, outcome] {
        if (wait->settledOnce()) return;
        *outcome = std::make_exception_ptr(AllSwitchTimedOut{});
        wait->settle();
      });
      co_await qCoro(wait.get(), &PowerboardAllSwitchWait::settled);
    }
    if (*outcome) std::rethrow_exception(*outcome);
    if (!self) co_return;
    // Switching every outlet ends every running countdown.
    if (!_outletCntDowns.isEmpty() && _options.cntDownOps.del) {
      std::vector<QCoro::Task<void>> deletes;
      for (auto it = _outletCntDowns.cbegin(); it != _outletCntDowns.cend(); ++it) {
        deletes.push_back(_options.cntDownOps.del(it.key(), sn));
      }
      for (QCoro::Task<void>& deleting : deletes) {
        try {
          co_await std::move(deleting);
        } catch (const std::exception&) {
        }
      }
      if (!self) co_return;
    }
    co_await _getPlugStatus();
    if (!self) co_return;
    co_await _getPlugCntDowns();
  } catch (const AllSwitchTimedOut&) {
    toast = texts.hwRequestTimeout();
  } catch (const PHttpError& error) {
    const ResponseError read = ResponseError::of(error);
    if (read.desc == u"smartplug/not_online"_s) {
      offline = true;
      toast = texts.deviceOffline();
    } else {
      const QString message = read.body.value(u"message"_s).toString().trimmed();
      toast = message.isEmpty() || message.compare(u"null"_s, Qt::CaseInsensitive) == 0 ? failed : message;
    }
  } catch (...) {
    toast = failed;
  }
  if (!self) co_return;
  if (offline) device->isEnable = false;
  if (toast) PexaToast::showToast(this, *toast);
  _allOperating = false;
  if (offline) {
    rebuildMain();
  } else if (_allPowerIcon) {
    _allPowerIcon->setIconEnabled(true);
  }
  updateOverlay();
}

void PowerboardDetailWidget::_openHardwareSetting(bool animateWhenExpanded) {
  const QPointer<PowerboardDetailWidget> self(this);
  openHardwareSettingPage(this, _options.device, _options.isPortrait, portraitBackAction(this),
                          [self, animateWhenExpanded] {
                            if (!self) return;
                            self->showStackPage(PowerboardStackPageType::setting, animateWhenExpanded);
                            self->updateOverlay();
                          },
                          _detail.data());
}

PowerboardDetailWidget::Builders PowerboardDetailWidget::stackPageBuilders() const {
  auto* self = const_cast<PowerboardDetailWidget*>(this);
  const QPointer<PowerboardDetailWidget> guard(self);
  auto current = [guard, first = _options.device]() { return guard ? guard->_options.device : first; };
  // Whatever was done there, the countdowns are read again (an online device only).
  auto back = [guard] {
    if (!guard) return;
    guard->hideStackPage([guard] {
      if (!guard) return;
      guard->refreshCardsIfChanged();
      if (!guard->isOnline()) return;
      QCoro::Task<> reading = guard->_getPlugCntDowns();
      Q_UNUSED(reading);
    });
    guard->updateOverlay();
  };
  auto outlet = [guard] { return guard ? guard->_selectedOutletIndex : 0; };
  return {
      {PowerboardStackPageType::setting,
       [current, back, guard]() -> QWidget* {
         return new HardwareSettingWidget({.device = current(),
                                           .isPushed = false,
                                           .onBack = back,
                                           .onDeleted = deletedCallback(guard.data(),
                                                                        guard ? guard->_detail.data() : nullptr)});
       }},
      {PowerboardStackPageType::firmwareUpgrade,
       [current, guard]() -> QWidget* {
         const std::shared_ptr<WakeupDeviceItem> device = current();
         // The accepted offer's page: leaving it forgets the offer.
         auto leave = [guard] {
           if (!guard) return;
           guard->clearEntryFirmwareUpgradeInfo();
           guard->hideStackPage();
         };
         auto* page = new FirmwareUpgradeWidget(device, leave, guard ? guard->entryUpgradeInfo() : std::nullopt);
         const QString id = device && !device->sn.isEmpty() ? device->sn : QString::number(device ? device->deviceId : 0);
         page->setProperty("identityKey", QString(u"firmware-upgrade-"_s + id));
         return page;
       }},
      {PowerboardStackPageType::bindDevice,
       [current, back, guard, outlet]() -> QWidget* {
         return new BindDeviceListWidget({.device = current(),
                                          .index = outlet(),
                                          .onBack = back,
                                          .onBound =
                                              [guard] {
                                                if (guard) guard->showStackPage(PowerboardStackPageType::unbindDevice);
                                              },
                                          .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {PowerboardStackPageType::unbindDevice,
       [current, back, guard, outlet]() -> QWidget* {
         const qint64 index = outlet();
         auto* page = new UnBindDeviceListWidget({.device = current(),
                                                  .index = index,
                                                  .onBack = back,
                                                  .guideFirst = false,
                                                  .guideAsRoute = false,
                                                  .detail = guard ? guard->_detail.data() : nullptr});
         page->setProperty("identityKey", u"unbind-%1"_s.arg(index));
         return page;
       }},
      {PowerboardStackPageType::timingList,
       [current, back, guard, outlet]() -> QWidget* {
         const qint64 index = outlet();
         auto* page = new PowerboardTimingCountdownWidget(
             {.device = current(),
              .outletIndex = index,
              .onBack = back,
              .isPortrait = false,
              .cntDownOps = guard ? guard->_options.cntDownOps : PlugCntDownOpsMixin::defaultOps()});
         page->setProperty("identityKey", u"timing-%1"_s.arg(index));
         return page;
       }},
  };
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
    }
    QCoro::Task<> entering = enter();
    Q_UNUSED(entering);
  }
  rebuildMain();
  updateOverlay();
}
