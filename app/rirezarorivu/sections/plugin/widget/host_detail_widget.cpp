/*
 * Keeps a tab bar and a page stack in step for one host and lays a sliding edit view over them.
 * Construction shows a single tab at once, then handleControllerReset() asks about wake-up support
 * and rebuilds tabs and pages through initTabController() if the answer changes them. A tapped row
 * becomes the shared selection, which _initListDataIfNeed() matches against fresh host data before
 * the editor reads it. Selection and editing flag live in the host list's view model when one is
 * reachable, with a local copy as fallback. Asynchronous answers are checked against a serial
 * number before they touch the panel.
 */
#include "host_detail_widget.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QHideEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "detail_panel_watches.h"
#include "device_detail_widget.h"
#include "device_edit_widget.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "group_item_model.h"
#include "host_detail_setting_widget.h"
#include "host_detail_view_model_extension.h"
#include "host_manager_vm.h"
#include "host_utils.h"
#include "host_widget_parts_p.h"
#include "input/input_format.h"
#include "l10n.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "plugin_config.h"
#include "provider_scope.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HostDetailWidget::Hooks& HostDetailWidget::hooks() {
  static Hooks instance;
  return instance;
}

HostDetailWidget::HostDetailWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"HostDetailWidget"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(8, 4, 8, 0);
  header->setSpacing(4);
  const QPointer<HostDetailWidget> self(this);
  _back = new host_widget_parts::GlyphButton(
      _options.showBackArrow ? host_widget_parts::kBackGlyph : host_widget_parts::kChevronGlyph, 28,
      [self] { if (self) self->back(); }, this);
  _back->setObjectName(u"hostDetailBack"_s);
  header->addWidget(_back);
  _tabBar = new QTabBar(this);
  _tabBar->setObjectName(u"hostDetailTabs"_s);
  _tabBar->setDrawBase(false);
  _tabBar->setExpanding(false);
  _tabBar->setUsesScrollButtons(true);
  QFont bold = _tabBar->font();
  bold.setBold(true);
  bold.setPixelSize(14);
  _tabBar->setFont(bold);
  header->addWidget(_tabBar, 1);
  column->addLayout(header);
  _stack = new QStackedWidget(this);
  column->addWidget(_stack, 1);
  // The range check covers a panel without a host, where a tab exists but the stack has no page.
  // Rebuilds do not pass through here, since initTabController() blocks the tab bar's signals.
  connect(_tabBar, &QTabBar::currentChanged, this, [self](int index) {
    if (self && index >= 0 && index < self->_stack->count()) self->_stack->setCurrentIndex(index);
  });

  _editView = new QWidget(this);
  _editView->setObjectName(u"hostDetailEditView"_s);
  _editView->setAutoFillBackground(true);
  auto* editLayout = new QVBoxLayout(_editView);
  editLayout->setContentsMargins(0, 0, 0, 0);
  _editView->hide();
  _slide = new QVariantAnimation(this);
  _slide->setDuration(kSlideMs);
  _slide->setEasingCurve(QEasingCurve::InOutCubic);
  _slide->setStartValue(0.0);
  _slide->setEndValue(1.0);
  connect(_slide, &QVariantAnimation::valueChanged, this, [self](const QVariant& value) {
    if (!self) return;
    self->_slideValue = value.toDouble();
    self->placeEditView();
  });

  // Has to be known before initTabController() reads it. Wake-up support is still false at this
  // point, so the first build shows one tab even for a KVM host.
  _isKvm = _options.host && HostUtils::isKvmType(*_options.host);
  initTabController();
  // The queued call makes updateEditor() run from the event loop and not inside the host list's
  // notification; the pointer is tested again there because the panel may be destroyed in between.
  _hostListWatch = detail_panel_watches::watchHostList([self] {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self] { if (self) self->updateEditor(); }, Qt::QueuedConnection);
  });
  _remoteId = _options.host ? _options.host->remoteId() : QString();
  applyLook();
  if (PexaTheme* look = PexaTheme::current()) connect(look, &PexaTheme::themeChanged, this, [self] {
    if (self) self->applyLook();
  });
  host_widget_parts::runDetached(handleControllerReset(_remoteId), u"[host_detail_widget] [initState]"_s);
}

void HostDetailWidget::applyLook() {
  const PexaThemeExtension& colors = host_widget_parts::themeOf(this);
  QPalette look = palette();
  // The Disabled group is not set here and keeps the colours it already has.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    look.setColor(group, QPalette::Window, colors.bg2);
    look.setColor(group, QPalette::Base, colors.bg2);
    look.setColor(group, QPalette::WindowText, colors.text1);
    look.setColor(group, QPalette::Text, colors.text1);
    look.setColor(group, QPalette::ButtonText, colors.text1);
    look.setColor(group, QPalette::Button, colors.bg2);
  }
  setPalette(look);
}

HostDetailWidget::~HostDetailWidget() { *_alive = false; }

HostManagerVm* HostDetailWidget::hostManagerVm() const {
  if (_options.hostManagerVm) return _options.hostManagerVm.data();
  return ProviderScope::maybeRead<HostManagerVm>();
}

// Returns a reference to the stored pointer, not a copy: a later setSelected() changes what an
// already held reference shows.
const std::shared_ptr<HostDetailItemViewModel>& HostDetailWidget::selectedDetailItem() const {
  if (HostManagerVm* vm = hostManagerVm()) return vm->selectedDetailItem;
  return _selected;
}

bool HostDetailWidget::isEditing() const {
  if (HostManagerVm* vm = hostManagerVm()) return vm->isDetailEditing;
  return _editing;
}

// Writes the local copy as well as the view model, so selectedDetailItem() still has the latest
// row if the view model goes away. The local copy is taken first because the second assignment
// moves the row out.
void HostDetailWidget::setSelected(std::shared_ptr<HostDetailItemViewModel> row) {
  _selected = row;
  if (HostManagerVm* vm = hostManagerVm()) vm->selectedDetailItem = std::move(row);
}

void HostDetailWidget::setEditing(bool editing) {
  _editing = editing;
  if (HostManagerVm* vm = hostManagerVm()) vm->isDetailEditing = editing;
}

QStringList HostDetailWidget::tabTitles() const {
  QStringList titles;
  for (int i = 0; i < _tabBar->count(); ++i) titles.append(_tabBar->tabText(i));
  return titles;
}

int HostDetailWidget::currentTab() const { return _tabBar->currentIndex(); }

void HostDetailWidget::selectTab(int index) { _tabBar->setCurrentIndex(index); }

bool HostDetailWidget::isSliding() const { return _slide->state() == QAbstractAnimation::Running; }

// A null host is ignored. The same remote id means newer data for the same host, so tabs, pages
// and a running edit stay and only the editor's contents are refreshed; a different id starts the
// tab check over.
void HostDetailWidget::setHost(std::shared_ptr<VNHost> host) {
  if (!host) return;
  _options.host = std::move(host);
  const QString remoteId = _options.host->remoteId();
  if (remoteId == _remoteId) {
    updateEditor();
    return;
  }
  _remoteId = remoteId;
  // Cleared before the rebuild so that the new host starts with one tab. _isKvm still describes
  // the previous host here, which does no harm because two tabs need both flags.
  _isKvmWakeUpSupported = false;
  initTabController();
  host_widget_parts::runDetached(handleControllerReset(remoteId), u"[host_detail_widget] [build]"_s);
}

// Takes the id by value so that the coroutine owns it across the wait. An empty id answers false
// without sending a request.
QCoro::Task<bool> HostDetailWidget::reqSupportKvmMacAddress(QString remoteId) {
  if (remoteId.isEmpty()) co_return false;
  const auto& hook = hooks().kvmSupportWakeUp;
  QCoro::Task<bool> request = hook ? hook(std::move(remoteId))
                                   : ExtensionKvMacAddressOnVNHost::handleKvmSupportWakeUpApi(std::move(remoteId));
  const bool supported = co_await std::move(request);
  co_return supported;
}

QCoro::Task<> HostDetailWidget::handleControllerReset(QString remoteId) {
  // The panel holds the only strong reference, so this pointer expires with the panel. It must be
  // tested after the wait and before any member is read, including _checkSerial.
  const std::weak_ptr<bool> alive = _alive;
  // Numbers the checks so that a slow answer cannot override a newer one. If host A starts check 1
  // and setHost() then starts check 2 for host B, A's answer finds 1 against 2 and leaves the tabs
  // to B's check.
  const int serial = ++_checkSerial;
  std::shared_ptr<VNHost> host = _options.host;
  if (!host) co_return;
  const bool isKvm = HostUtils::isKvmType(*host);
  // Being a member, the flag outlives an early return: a change noticed by a check that is
  // overtaken still leads to a rebuild in the check that follows.
  if (isKvm != _isKvm) _needReset = true;
  _isKvm = isKvm;
  bool supported = false;
  if (isKvm) {
    QCoro::Task<bool> asking = reqSupportKvmMacAddress(remoteId);
    supported = co_await std::move(asking);
    // A later check, for this host or another, decides.
    if (alive.expired() || serial != _checkSerial) co_return;
    // The flag starts as false, so a first answer of true forces the rebuild that adds the second
    // tab, while false matches the single tab already shown and adds no reason for one.
    if (supported != _isKvmWakeUpSupported) _needReset = true;
    _isKvmWakeUpSupported = supported;
  } else {
    _isKvmWakeUpSupported = false;
  }
  if (supported) {
    const QPointer<HostDetailWidget> self(this);
    // Reads the MAC address on the side so that the tab rebuild below need not wait for it. Host
    // and panel are passed as parameters because these live in the coroutine frame, whereas
    // captures would vanish with the temporary lambda at the first suspension.
    host_widget_parts::runDetached(
        [](std::shared_ptr<VNHost> target, QPointer<HostDetailWidget> panel) -> QCoro::Task<> {
          const auto& mac = HostDetailWidget::hooks().macAddress;
          const QString none;
          QCoro::Task<bool> reading = mac ? mac(target, none, OperateMethod::kvmGet)
                                          : ExtensionKvMacAddressOnVNHost::handleMacAddressApi(target, none, OperateMethod::kvmGet);
          // The result is not looked at: the editor is refreshed after either answer. An exception
          // skips the refresh and is logged by runDetached().
          co_await std::move(reading);
          if (panel) panel->updateEditor();
        }(host, self),
        u"[host_detail_widget] [handleControllerReset]"_s);
  }
  // A host that is not KVM is rebuilt on each check, even if its single tab was already right.
  if (!HostUtils::isKvmType(*_options.host)) {
    _needReset = true;
    _isKvmWakeUpSupported = false;
  }
  if (_needReset && _options.host->remoteId() == remoteId) {
    initTabController();
    // A rebuild drops an open side editor without animation: the slide value goes straight to 0,
    // at which placeEditView() hides the view.
    _slide->stop();
    _slideValue = 0;
    placeEditView();
    // The hidden editor edits nothing any more.
    if (!_options.isPushPage) setEditing(false);
    _needReset = false;
  }
}

void HostDetailWidget::initTabController() {
  const bool two = _isKvm && _isKvmWakeUpSupported;
  const AppLocalizations& texts = getLocalizations(this);
  // Removing and adding tabs would emit currentChanged and switch the stack while its pages are
  // being replaced. With the signal blocked, the stack's index has to be set by hand below. Tab
  // and page share one index: 0 for details, 1 for settings.
  const QSignalBlocker blocker(_tabBar);
  while (_tabBar->count() > 0) _tabBar->removeTab(0);
  _tabBar->addTab(plugin_config::detailsTag(texts));
  if (two) _tabBar->addTab(plugin_config::settingTag(texts));
  _twoTabs = two;
  buildPages();
  _tabBar->setCurrentIndex(0);
  _stack->setCurrentIndex(0);
  _initListDataIfNeed();
}

void HostDetailWidget::buildPages() {
  for (QWidget* page : {_detailsPage, _settingsPage}) {
    if (page == nullptr) continue;
    // removeWidget() neither deletes the page nor changes its parent, so it is hidden explicitly.
    // Deletion is deferred because a rebuild may be reached while one of the page's own callbacks
    // is still running.
    _stack->removeWidget(page);
    page->hide();
    page->deleteLater();
  }
  _detailsPage = nullptr;
  _settingsPage = nullptr;
  if (!_options.host) return;
  const QPointer<HostDetailWidget> self(this);
  HostManagerVm* vm = hostManagerVm();
  const std::optional<GroupItemModel> group = vm ? vm->getCurrentGroupItem() : std::nullopt;
  // Without a view model or a current group the page is built as not belonging to the history.
  const bool history = group && group->groupItemType == GroupItemType::history;
  _detailsPage = new DeviceDetailWidget(
      _options.host, history, [self](const HostDetailItemViewModel& row) { if (self) self->_handleDeviceDetailTab(row); },
      _stack);
  _stack->addWidget(_detailsPage);
  if (_twoTabs) {
    _settingsPage = new QWidget(_stack);
    _settingsPage->setObjectName(u"hostDetailSettingsPage"_s);
    auto* column = new QVBoxLayout(_settingsPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new HostDetailSettingWidget(_settingsPage));
    column->addWidget(new DeviceDetailSettingWidget(
        _options.host, [self](const HostDetailItemViewModel& row) { if (self) self->_handleMacSetupTab(row); },
        _settingsPage));
    column->addStretch(1);
    _stack->addWidget(_settingsPage);
  }
  _editView->raise();
}

// Rebuilds the row list from the host and swaps the selected row for its fresh counterpart,
// matched by value type. Without a match the old selection stays. An empty detail list ends the
// work before the MAC list is considered.
void HostDetailWidget::_initListDataIfNeed() {
  if (!_options.host) return;
  _topList = HostDetailViewModelExtension::getDetailTopList(*_options.host);
  const std::shared_ptr<HostDetailItemViewModel>& selected = selectedDetailItem();
  if (!selected || _topList.isEmpty()) return;
  if (selected->valueType == HostDetailItemValueType::kvmMacAddress) _topList = getMacTopList(*_options.host);
  // Searches from the end, so the last row of a type wins: with types A, B, B and B selected, the
  // row at index 2 is taken. The return must follow setSelected() at once, since the selected
  // reference then points at the new row.
  for (auto it = _topList.crbegin(); it != _topList.crend(); ++it) {
    if (it->valueType != selected->valueType) continue;
    setSelected(std::make_shared<HostDetailItemViewModel>(*it));
    return;
  }
}

void HostDetailWidget::_handleDeviceDetailTab(const HostDetailItemViewModel& row) {
  // Set before openEditor(), which copies the limit into the editor's options.
  _maxLength = kNameLength;
  setSelected(std::make_shared<HostDetailItemViewModel>(row));
  _initListDataIfNeed();
  openEditor();
}

void HostDetailWidget::_handleMacSetupTab(const HostDetailItemViewModel& row) {
  // A MAC address written with separators has 6 pairs of digits and 5 separators, 12 + 5 = 17
  // characters. onSaved() compares against this same limit.
  _maxLength = kMacLength;
  setSelected(std::make_shared<HostDetailItemViewModel>(row));
  _initListDataIfNeed();
  // In page mode the side panel's edit view never shows, so the MAC editor is a page as well.
  openEditor();
}

// Page mode creates a new editor for each call and pushes it; the side panel creates one editor on
// first use and afterwards only gives it new options.
void HostDetailWidget::openEditor() {
  if (_options.isPushPage) {
    setEditing(true);
    const QPointer<HostDetailWidget> self(this);
    // The callback reads _pagedEditor when it runs, not now, so it finds the page assigned below,
    // or null once that page is gone.
    DeviceEditWidget* page = _getEditWidget(nullptr, [self] {
      if (!self) return;
      if (self->_pagedEditor) {
        const auto& pop = hooks().popPage;
        if (pop) {
          pop(self->_pagedEditor);
        } else {
          PexaRouter::pop(self->_pagedEditor);
        }
      }
    });
    _pagedEditor = page;
    const auto& push = hooks().pushPage;
    if (push) {
      push(this, page, QString::fromLatin1(DeviceEditWidget::kRoute));
    } else {
      host_widget_parts::runDetached(
          [](QPointer<HostDetailWidget> context, PexaPagePtr editPage) -> QCoro::Task<> {
            if (!context) co_return;
            QCoro::Task<QVariant> pushed = PexaRouter::push(context, std::move(editPage));
            co_await std::move(pushed);
          }(this, std::make_shared<PexaMaterialPage>(page, QString::fromLatin1(DeviceEditWidget::kRoute))),
          u"[host_detail_widget] [_handleDeviceDetailTab]"_s);
    }
    return;
  }
  if (_editor == nullptr) {
    // The empty callback makes the editor's back button slide the view out instead of popping a
    // page.
    _editor = _getEditWidget(_editView, {});
    _editView->layout()->addWidget(_editor);
  } else {
    updateEditor();
  }
  runSlide(true);
  setEditing(true);
}

DeviceEditWidget* HostDetailWidget::_getEditWidget(QWidget* parent, std::function<void()> onBack) {
  DeviceEditWidget::Options options;
  const std::shared_ptr<HostDetailItemViewModel>& selected = selectedDetailItem();
  if (selected) options.item = *selected;
  const QPointer<HostDetailWidget> self(this);
  options.onBack = [self, onBack] {
    if (!self) return;
    if (onBack) {
      onBack();
    } else {
      self->runSlide(false);
    }
    self->setEditing(false);
  };
  options.onSave = [self](const HostDetailItemViewModel& row) {
    if (self) self->onSaved(row);
  };
  options.isPushPage = _options.isPushPage;
  options.maxLength = _maxLength;
  options.host = _options.host;
  options.showBackArrow = true;
  return new DeviceEditWidget(std::move(options), parent);
}

void HostDetailWidget::updateEditor() {
  _initListDataIfNeed();
  if (_editor == nullptr) return;
  // Starts from the editor's present options so that the callbacks and mode set by
  // _getEditWidget() survive; only the item, the length limit and the host are replaced.
  DeviceEditWidget::Options options = _editor->options();
  const std::shared_ptr<HostDetailItemViewModel>& selected = selectedDetailItem();
  options.item = selected ? std::optional(*selected) : std::nullopt;
  options.maxLength = _maxLength;
  options.host = _options.host;
  _editor->setOptions(std::move(options));
}

void HostDetailWidget::onSaved(const HostDetailItemViewModel& row) {
  if (row.valueType == HostDetailItemValueType::kvmMacAddress) {
    const QString value = row.value.value_or(QString());
    // An empty MAC address is accepted. Anything else must have the full length and a valid form,
    // otherwise the method returns with the editor still open: 16 characters fail against the
    // limit of 17.
    if (!value.isEmpty() && (value.size() != _maxLength || !InputFormat::isMacAddressValid(value))) return;
  }
  _closeHostDetailEdit();
  // Refreshes the selected row from the host after the save; both pages are then redrawn in place,
  // without rebuilding the tabs.
  _initListDataIfNeed();
  if (auto* details = qobject_cast<DeviceDetailWidget*>(_detailsPage)) details->redraw();
  if (_settingsPage != nullptr) {
    if (auto* setting = _settingsPage->findChild<DeviceDetailSettingWidget*>()) setting->redraw();
  }
}

void HostDetailWidget::_closeHostDetailEdit() {
  // Does nothing in page mode, where only the editing flag is cleared.
  runSlide(false);
  setEditing(false);
}

void HostDetailWidget::runSlide(bool forward) {
  if (_options.isPushPage) return;
  const double target = forward ? 1.0 : 0.0;
  // Already resting at the target: the view is placed again, but no animation is started.
  if (_slide->state() != QAbstractAnimation::Running && _slideValue == target) {
    placeEditView();
    return;
  }
  _slide->stop();
  // Starts from the current position, so reversing halfway does not jump. The time shrinks with
  // the distance left: closing from 0.4 takes 300 * 0.4 = 120 ms, opening from 0.4 takes 180 ms.
  _slide->setStartValue(_slideValue);
  _slide->setEndValue(target);
  _slide->setDuration(int(kSlideMs * std::abs(target - _slideValue)));
  _slide->start();
  placeEditView();
}

void HostDetailWidget::finishSlide() {
  if (_slide->state() != QAbstractAnimation::Running) return;
  const double target = _slide->endValue().toDouble();
  _slide->stop();
  // stop() does not move the animation to its end, so the target is stored by hand before placing
  // the view.
  _slideValue = target;
  placeEditView();
}

void HostDetailWidget::placeEditView() {
  if (_options.isPushPage || _slideValue <= 0.0) {
    _editView->hide();
    return;
  }
  // The callers give the panel 300; a narrower side panel keeps the editor inside it.
  const int editWidth = width() > 0 ? std::min(kEditWidth, width()) : kEditWidth;
  // The view is in no layout and is positioned here alone. At width 300 and slide value 0.25 its
  // left edge is at 300 * 0.75 = 225; at 1.0 it is at 0 and the view is fully in.
  _editView->setGeometry(int(std::round(editWidth * (1.0 - _slideValue))), 0, editWidth, height());
  QPalette palette = _editView->palette();
  // Read from the theme at each placement, because applyLook() does not set the edit view's own
  // background.
  palette.setColor(QPalette::Window, host_widget_parts::themeOf(this).bg4);
  _editView->setPalette(palette);
  _editView->show();
  _editView->raise();
}

// Page mode clears the view model's popup flag before popping the page; the side panel leaves
// closing to its owner through onClose.
void HostDetailWidget::back() {
  if (_options.isPushPage) {
    if (HostManagerVm* vm = hostManagerVm()) vm->setShowHostDetailPopup2(false);
    const auto& pop = hooks().popPage;
    if (pop) {
      pop(this);
    } else {
      PexaRouter::pop(this);
    }
    return;
  }
  if (_options.onClose) _options.onClose();
}

void HostDetailWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeEditView();
}

void HostDetailWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window keeps the editor; only leaving the panel closes it.
  if (event->spontaneous()) return;
  // In page mode a hide leaves the editing flag alone; there the editor's back callback and
  // onSaved() clear it.
  if (isEditing() && !_options.isPushPage) _closeHostDetailEdit();
}
