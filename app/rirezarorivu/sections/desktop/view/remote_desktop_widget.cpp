/*
 * Shows one remote session: the remote picture at the bottom, with tips, toolbar, keyboard panel,
 * wake-up views and menus stacked over it. The constructor creates the view model, builds the
 * layers once and then connects the change signals of the view model and the tab controller to
 * rebuild. That method derives each layer's visibility from the current state and ends in
 * layoutLayers, which sets geometry and stacking. Input runs the other way, through the event
 * filter to the view model. Timers and coroutines can finish late, so they check that the widget
 * still exists. The destructor detaches callbacks first, then deletes the layers, then disposes
 * the view model.
 */
#include "remote_desktop_widget.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtGui/QEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_sub_window_tab_controller_widget.h"
#include "bubble_menu_item_model.h"
#include "change_full_screen_provider.h"
#include "l10n.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_bubble_menu.h"
#include "pexa_route.h"
#include "pexa_theme_extension.h"
#include "plugin_store_manager.h"
#include "provider_scope.h"
#include "rd_setting_enums.h"
#include "pexa_theme_function.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_widget.h"
#include "rd_menu_types.h"
#include "virtual_mouse_control_delegate.h"
#include "virtual_mouse_overlay.h"
#include "virtual_mouse_pointer_mode_widget.h"
#include "remote_desktop_vm.h"
#include "extension_htpp_request_on_rdvm.h"
#include "remote_desktop_vm_services.h"
#include "rd_white_board_session_adapter.h"
#include "rd_widget_diagnosis.h"
#include "subview/rd_bottom_bar_button.h"
#include "subview/rd_floating_sub_menu_layer.h"
#include "subview/rd_kvm_wake_up_widget.h"
#include "subview/rd_plugin_wakeup_loading_widget.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "subview/rd_pan_zoom_widget.h"
#include "tab_visibility_notifier.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Rounds to a whole percent: 0.256 gives "26 %" and 1.5 gives "150 %". The fixed English locale
// keeps digits and grouping the same whatever the system language is.
QString percentText(double sensitivity) {
  QLocale english(QLocale::English);
  return english.toString(qRound64(sensitivity * 100)) + u" %"_s;
}

// The label parses its text as HTML, so plain text has to be escaped before it is set, as labelled
// does.
QLabel* tipLabel(QWidget* parent, const QString& objectName) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::RichText);
  label->setStyleSheet(u"font-size: 12pt; color: rgba(255,255,255,0.9); background: transparent;"_s);
  return label;
}

// Both parts are escaped because a shortcut or translation containing "<" or "&" would otherwise
// be read as markup and vanish from the tip.
QString labelled(const QString& label, const QString& value) {
  return u"<span style='color: rgba(255,255,255,0.5)'>"_s + label.toHtmlEscaped() + u"</span>"_s +
         value.toHtmlEscaped();
}

}  // namespace

namespace {

// What both toolbars of a session share: the session's menu data, its changes back to the view
// model and the toolbar's place kept per host.
PexaBubbleMenu::Inputs sessionMenuInputs(const std::shared_ptr<RemoteDesktopVM>& viewModel, const QString& anchorKey) {
  PexaBubbleMenu::Inputs inputs;
  inputs.menuData = viewModel->bubbleMenuData;
  // The callback holds a weak pointer so that a menu doesn't prolong the view model's life. The
  // isDisposed check is needed as well, since a disposed view model can still be alive through
  // another owner.
  std::weak_ptr<RemoteDesktopVM> weak = viewModel;
  inputs.onMenuDataChanged = [weak](const BubbleMenuData& data) {
    if (const auto vm = weak.lock(); vm && !vm->isDisposed) vm->refreshBubbleMenuData(data);
  };
  // Captures of a coroutine lambda live in the closure and not in the coroutine frame. The key is
  // therefore used before the co_await and not touched after it, when the closure might be gone.
  inputs.loadAnchor = [anchorKey]() -> QCoro::Task<std::optional<BubbleAnchorPointScale>> {
    QCoro::Task<std::optional<BubbleAnchorPointScale>> reading = PluginStoreManager::bubbleAnchorPointScale(anchorKey);
    const std::optional<BubbleAnchorPointScale> anchor = co_await std::move(reading);
    co_return anchor;
  };
  inputs.onAnchorChanged = [anchorKey](const BubbleAnchorPointScale& anchor) {
    QCoro::Task<bool> saving = PluginStoreManager::updateBubbleAnchorPointScale(anchor, anchorKey);
  };
  return inputs;
}

}  // namespace

// Created on first use and shared by all session views of the process. An empty hook means the
// view model's own method is called, as the mobile keys and the shortcut texts show.
RemoteDesktopWidgetHooks& RemoteDesktopWidgetHooks::instance() {
  static RemoteDesktopWidgetHooks hooks;
  return hooks;
}

std::pair<MultipleTabMenuController*, TabVisibilityNotifier*> RemoteDesktopWidget::enclosingTab(
    const QWidget* widget) {
  // The walk starts at the parent and stops at the nearest match, so with nested hosts the
  // innermost tab wins. With no match both pointers are null, and a standalone screen may yield a
  // controller with a null notifier.
  for (const QWidget* up = widget ? widget->parentWidget() : nullptr; up != nullptr; up = up->parentWidget()) {
    if (const auto* tab = qobject_cast<const AppSubWindowTabControllerWidget*>(up)) {
      return {tab->tabMenu(), tab->tabVisibility()};
    }
    // A standalone connect screen keeps its own controller and notifier as its children.
    auto* controller = up->findChild<MultipleTabMenuController*>(QString(), Qt::FindDirectChildrenOnly);
    if (controller != nullptr) {
      return {controller, up->findChild<TabVisibilityNotifier*>(QString(), Qt::FindDirectChildrenOnly)};
    }
  }
  return {nullptr, nullptr};
}

RemoteDesktopWidget::RemoteDesktopWidget(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
  setObjectName(u"RemoteDesktopWidget"_s + _params.remoteId);
  setMouseTracking(true);
  // The owner may keep this function longer than the widget lives, so it goes through a QPointer
  // and does nothing once the widget is gone.
  if (_params.onQuitDialogReady) {
    QPointer<RemoteDesktopWidget> self(this);
    _params.onQuitDialogReady([self] {
      if (self) self->showQuitDialog();
    });
  }
  // The search runs once, here, so the widget must be constructed with its final parent. Moving it
  // to another tab later doesn't update the result. A controller or notifier given in the
  // parameters takes precedence over the one found.
  auto [foundTabs, foundVisibility] = enclosingTab(this);
  _tabs = _params.multipleTabController ? _params.multipleTabController : QPointer(foundTabs);
  QPointer<TabVisibilityNotifier> visibility =
      _params.tabVisibilityNotifier ? _params.tabVisibilityNotifier : QPointer(foundVisibility);

  RemoteDesktopVM::Arguments arguments;
  arguments.context = this;
  arguments.remoteId = _params.remoteId;
  arguments.pluginType = _params.pluginType;
  arguments.windowKeyCode = _params.windowKeyCode;
  arguments.availableServerLines = _params.availableServerLines;
  arguments.isSplitScreenWindow = _params.isSplitScreenWindow;
  arguments.multipleTabController = _tabs;
  arguments.tabVisibilityNotifier = visibility;
  arguments.onSwitchServerLine = _params.onSwitchServerLine;
  arguments.serverLine = _params.serverLine.value_or(0);
  // Everything in the arguments is moved into the view model, while the fields below are set on it
  // afterwards. They have to be in place before the signals are connected and the first rebuild
  // runs.
  _viewModel = RemoteDesktopVM::create(std::move(arguments));
  _viewModel->channelId = _params.channelId.value_or(0);
  if (_tabs && !_params.windowKeyCode.isEmpty()) _tabs->setCallback(_params.windowKeyCode, _viewModel.get());
  _viewModel->seamlessParam = _params.seamlessParam;
  _viewModel->connectStartTime = _params.connectStartTime.value_or(QDateTime::currentMSecsSinceEpoch());
  if (_params.isSplitScreenWindow) _viewModel->_listenPluginCallback();
  // The tool server's automation requests for this view's host and feature.
  _automationSubscription = ExtensionHtppRequestOnRdvm::subscribe(_viewModel);

  // The monitor showing the window, as the seamless desktop compares it later.
  [](QPointer<RemoteDesktopWidget> self) -> QCoro::Task<> {
    // The widget pointer comes in as a parameter because parameters are copied into the coroutine
    // frame. A capture of this temporary lambda would be gone after the first suspension. The
    // pointer is checked again after the wait, as the window may have closed meanwhile.
    QCoro::Task<std::optional<QVariantMap>> asking =
        RemoteDesktopVMServices::instance().fullScreenMetrics(vn::toolkit::MonitorPlacement::window, self->window());
    const std::optional<QVariantMap> metrics = co_await std::move(asking);
    if (!self || !metrics) co_return;
    self->_lastDisplayPhysicalSize = QSizeF(metrics->value(u"deviceWidth"_s).toDouble(),
                                            metrics->value(u"deviceHeight"_s).toDouble());
  }(this);
  // Back navigation never leaves the session: it asks through the quit dialog.
  auto* backGuard = new PexaPopScope(nullptr, [self = QPointer<RemoteDesktopWidget>(this)] {
    if (self) self->showQuitDialog();
    return false;
  }, this);
  backGuard->setObjectName(u"sessionBackGuard"_s);
  backGuard->hide();
  // The layers have to exist before any change signal is connected, because rebuild uses most of
  // them without a null check.
  buildLayers();
  // Entering or leaving full screen sizes the picture again.
  if (auto* fullScreen = ProviderScope::maybeRead<ChangeFullScreenProvider>()) {
    connect(fullScreen, &ChangeFullScreenProvider::changed, this, [this] {
      if (!_viewModel->isDisposed) QCoro::Task<> refreshing = _viewModel->refreshSurfaceViewSize();
    });
  }
  // The tab controller receives the session's menus first, because rebuild then reads the open
  // menu item back from that controller.
  connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] {
    fillTabMenus();
    rebuild();
  });
  if (_tabs) {
    connect(_tabs, &MultipleTabMenuController::changed, this, [this] {
      _updateDataFromMultipleTabController();
      rebuild();
    });
  }
  // Reports the tab's present selection once by hand, since the signal connected above tells of
  // later changes only.
  _updateDataFromMultipleTabController();
  if (_tabs && !_params.windowKeyCode.isEmpty()) {
    // Registered under the window key; the destructor removes it under the same key, so the key
    // must not change during the widget's life.
    _tabs->addSignalCtrlCallback(_params.windowKeyCode, [self = QPointer<RemoteDesktopWidget>(this)](std::optional<double> offset) {
      if (self) self->onMultipleTabSignalCtrlChanged(offset);
    });
  }
  rebuild();
}

void RemoteDesktopWidget::_updateDataFromMultipleTabController() {
  // Without a controller or a key there is no tab to speak of, so a standalone session starts or
  // stops no timer here.
  if (!_tabs || _params.windowKeyCode.isEmpty() || _viewModel->isDisposed) return;
  const QString& key = _params.windowKeyCode;
  const bool selected = _tabs->isSelected(key);
  // Told when the selection changes, not on every notice of the controller.
  if (_tabWasSelected != selected) {
    // The new state is stored before the action starts, so a notice arriving while it runs doesn't
    // send it twice. From an unselected tab, the notices selected, selected, unselected send
    // startNetworkTimer, nothing, closeNetworkTimer.
    _tabWasSelected = selected;
    QCoro::Task<QVariant> timing = RemoteDesktopVMServices::instance().menuAction(
        *_viewModel, selected ? u"startNetworkTimer"_s : u"closeNetworkTimer"_s, {});
  }
}

// Whether an offset is present decides between opening and closing the diagnosis; its value isn't
// used, so an offset of 0 still opens. A tab that isn't selected ignores the call in both
// directions.
void RemoteDesktopWidget::onMultipleTabSignalCtrlChanged(std::optional<double> offset) {
  if (!_tabs || _params.windowKeyCode.isEmpty() || _viewModel->isDisposed) return;
  if (!_tabs->isSelected(_params.windowKeyCode)) return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (!offset) {
    QCoro::Task<QVariant> closing = services.menuAction(*_viewModel, u"closeDesktopDiagnosis"_s, {});
    return;
  }
  QCoro::Task<QVariant> opening = services.menuAction(*_viewModel, u"switchDesktopEnableDiagnosis"_s, {true});
}

RemoteDesktopWidget::~RemoteDesktopWidget() {
  if (_tabs && !_params.windowKeyCode.isEmpty()) _tabs->removeSignalCtrlCallback(_params.windowKeyCode);
  // Cut before anything is torn down: a change signal sent during dispose would otherwise run
  // rebuild on layers that are already deleted.
  disconnect(_viewModel.get(), nullptr, this, nullptr);
  ExtensionHtppRequestOnRdvm::unsubscribe(_automationSubscription);
  _metricsTimer.reset();
  _edgeHideTimer.reset();
  _localeTimer.reset();
  // The view goes before its view model, which the provider would dispose after it.
  delete _sessionArea;
  // rebuild and layoutLayers take a null session area as the sign that the layers are gone. The
  // side panel is a child of this widget, not of the area, so it is deleted later, after dispose;
  // its menu callback checks isDisposed for that case.
  _sessionArea = nullptr;
  _viewModel->dispose();
}

// Creates the permanent layers, while rebuild decides what is visible. For the layers listed in
// layoutLayers the stacking comes from the raise calls there, so the order of creation here
// doesn't settle it. The waiting view and the diagnosis panel are missing here because rebuild
// makes them on demand.
void RemoteDesktopWidget::buildLayers() {
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _sessionArea = new QWidget(this);
  _sessionArea->setObjectName(u"sessionArea"_s);
  _sessionArea->setMouseTracking(true);
  // The stretch gives the area all the width that the fixed-width side panel leaves over.
  row->addWidget(_sessionArea, 1);

  // Layer 1: the remote screen.
  _surfaceView = new RemoteDesktopWidgetSurfaceViewPc(_viewModel, _sessionArea);
  // A filter sees events before the input area does, which lets forwardKey take a key away from
  // the toolkit's own handling.
  _surfaceView->inputArea()->installEventFilter(this);
  // The remote view takes the keyboard when clicked (and once the session started); Tab and the
  // arrows then go to the remote instead of moving the focus.
  _surfaceView->inputArea()->setFocusPolicy(Qt::StrongFocus);
  // Its scroll area would take the focus (and scroll on the arrow keys) before it.
  _surfaceView->content()->setFocusPolicy(Qt::NoFocus);

  // Directly above the remote screen, the layer of the virtual mouse cursor. The cursor and its
  // overlay are complete, but the session shows the pointer-mode wheel instead, so it is not built.
  if constexpr (kShowsVirtualMouseOverlay) {
    _virtualMouseOverlay = new VirtualMouseOverlay(
        _viewModel, std::make_unique<VirtualMouseControlDelegate>(_viewModel.get()), _sessionArea);
  }

  // Layer 2: the remote-mouse tip.
  _remoteMouseTip = new QWidget(_sessionArea);
  _remoteMouseTip->setObjectName(u"remoteMouseTip"_s);
  _remoteMouseTip->setAttribute(Qt::WA_StyledBackground);
  _remoteMouseTip->setStyleSheet(u"#remoteMouseTip { background: rgba(0,0,0,0.7); border: 1px solid "
                                 u"rgba(255,255,255,0.2); border-radius: 6px; }"_s);
  auto* tipColumn = new QVBoxLayout(_remoteMouseTip);
  tipColumn->setContentsMargins(12, 10, 12, 10);
  tipColumn->setSpacing(8);
  _sensitivityRow = tipLabel(_remoteMouseTip, u"sensitivityRow"_s);
  _resetRow = tipLabel(_remoteMouseTip, u"resetLocalMouseRow"_s);
  _hotKeyRow = tipLabel(_remoteMouseTip, u"hotKeyRow"_s);
  tipColumn->addWidget(_sensitivityRow);
  tipColumn->addWidget(_resetRow);
  tipColumn->addWidget(_hotKeyRow);
  // The tip lies over the remote picture, so clicks and moves must pass through it to reach the
  // remote.
  _remoteMouseTip->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Layer 7: the controlled side moves its own mouse.
  _mouseMovingTip = new QLabel(texts.remoteMouseMovingTips(), _sessionArea);
  _mouseMovingTip->setObjectName(u"remoteMouseMovingTip"_s);
  _mouseMovingTip->setAlignment(Qt::AlignCenter);
  _mouseMovingTip->setStyleSheet(u"QLabel { font-size: 14pt; color: white; background: rgba(0,0,0,0.7); "
                                 u"border-radius: 6px; padding: 8px 16px; }"_s);
  _mouseMovingTip->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Layer 8: the pointer-mode wheel, under the toolbar and the keyboard panel, which stay usable.
  _pointerModeWheel = new VirtualMousePointerModeWidget(_viewModel, _sessionArea);

  // Layer 11: the on-screen keyboard panel over the remote screen, which its frosted parts blur.
  {
    std::weak_ptr<RemoteDesktopVM> weak = _viewModel;
    // The host is asked for at each call instead of being stored, so a later change of host is
    // followed. Once the view model is gone the answer is null.
    new RdKeyboardHostScope(_sessionArea, [weak]() -> std::shared_ptr<const VNHost> {
      const auto vm = weak.lock();
      return vm ? vm->host() : nullptr;
    });
    auto* panel = new RdKeyboardWidget(_viewModel, _sessionArea);
    RdBackdropFilterWrapperWidget::setBackdropSource(panel, _surfaceView);
    _keyboardPanel = panel;
  }

  // Layer 9: the floating session toolbar, with its place kept per host.
  {
    PexaBubbleMenu::Inputs inputs = sessionMenuInputs(_viewModel, _params.remoteId);
    inputs.isPc = true;
    std::weak_ptr<RemoteDesktopVM> weak = _viewModel;
    inputs.onScreenSizeChanged = [weak](const QSizeF& size) {
      if (const auto vm = weak.lock(); vm && !vm->isDisposed) QCoro::Task<> changing = vm->onScreenSizeChanged(size);
    };
    // Phone and tablet hosts have the side panel instead.
    inputs.isHidden = _viewModel->isProjection() || _params.isSplitScreenWindow || showsSidePanel();
    // A plain this is enough for the two hover callbacks: the toolbar is a child of the session
    // area, which the destructor deletes while the widget and its view model still exist. The
    // enter and exit handlers must stay a pair, or the flag and the hand cursor would stick.
    inputs.onMouseEnter = [this] {
      _viewModel->extraStates.insert(u"isMouseOverMenu"_s, true);
      setCursor(Qt::PointingHandCursor);
    };
    inputs.onMouseExit = [this] {
      _viewModel->extraStates.insert(u"isMouseOverMenu"_s, false);
      unsetCursor();
    };
    _bubbleMenu = new PexaBubbleMenu(std::move(inputs), _sessionArea);
    _bubbleMenu->setObjectName(u"sessionBubbleMenu"_s);
  }

  // Layer 12: the sub-menu panel of a tab-bar menu item open for this tab; a press anywhere
  // else closes it.
  _floatingSubMenu = new RdFloatingSubMenuLayer(_sessionArea);
  // The panel isn't hidden directly. The tab controller holds the open state, and
  // _buildFloatingMenuListWidget hides the panel when the controller no longer reports this tab's
  // menu as displayed.
  _floatingSubMenu->onDismiss = [this] {
    if (_tabs) _tabs->dismissDisplayMenu();
  };

  // Layer 14: the Android bottom bar.
  _bottomBar = new QWidget(_sessionArea);
  _bottomBar->setObjectName(u"androidBottomBar"_s);
  _bottomBar->setAttribute(Qt::WA_StyledBackground);
  _bottomBar->setStyleSheet(u"#androidBottomBar { background: rgba(30,30,30,0.75); border-top-left-radius: 10px; "
                            u"border-top-right-radius: 10px; }"_s);
  // layoutLayers centres the bar with the same two constants, so its size has to stay fixed to
  // them.
  _bottomBar->setFixedSize(kBottomBarWidth, kBottomBarHeight);
  auto* buttons = new QHBoxLayout(_bottomBar);
  buttons->setContentsMargins(16, 0, 16, 0);
  struct BarKey {
    QString tooltip;
    QString name;
    PexaIconData icon;
  };
  // The home screen, the background apps and the back glyphs (0xEB80, 0xEB81, 0xE67E).
  const QList<BarKey> keys{{texts.rdMenuDesktopMobileHome(), u"home"_s, PexaIconData(60288)},
                           {texts.rdMenuDestopMobileMenu(), u"menu"_s, PexaIconData(60289)},
                           {texts.goBack(), u"back"_s, PexaIconData(59006)}};
  for (const BarKey& key : keys) {
    // The name is copied into the handler, because the loop variable is gone by the time the
    // button is pressed.
    auto* button = new BottomBarButton(key.icon, key.tooltip, [this, name = key.name] {
      if (const auto& send = RemoteDesktopWidgetHooks::instance().sendMobileKey) {
        send(*_viewModel, name);
      } else {
        // Any name other than home or menu is sent as back, so a further entry in the key list
        // needs its own case here.
        _viewModel->sendMobileKey(name == u"home"_s   ? MobileKeyBoard::home
                                  : name == u"menu"_s ? MobileKeyBoard::menu
                                                      : MobileKeyBoard::back);
      }
    }, _bottomBar);
    button->setObjectName(u"bottomBar_"_s + key.name);
    buttons->addWidget(button, 1);
  }
  _bottomBar->hide();

  // The no-signal view of a KVM host; its waiting view is made when a wake-up was sent.
  KvmWakeUpWidget::Options kvm;
  kvm.title = texts.kvmNoVga();
  kvm.host = _viewModel->host();
  // The wake-up callbacks just set the flags and leave the swap of views to rebuild. The flags
  // must be set before that call, since rebuild picks the type of the waiting view from
  // _isWakeUpByMouse at the moment it creates it.
  kvm.onWakeUpByMouse = [this] {
    _isWakeUpLoading = true;
    _isWakeUpByMouse = true;
    rebuild();
  };
  kvm.onWakeUpByMac = [this] {
    _isWakeUpLoading = true;
    _isWakeUpByMouse = false;
    rebuild();
  };
  _noSignalView = new KvmWakeUpWidget(std::move(kvm), _sessionArea);
  _noSignalView->setObjectName(u"kvmNoSignalView"_s);
  // Moving the mouse over the panel can wake the remote screen.
  _noSignalView->setMouseTracking(true);
  _noSignalView->installEventFilter(this);

  // The side panel of phone and tablet hosts.
  _sidePanel = new QWidget(this);
  _sidePanel->setObjectName(u"mobileSidePanel"_s);
  _sidePanel->setAttribute(Qt::WA_StyledBackground);
  _sidePanel->setFixedWidth(kSidePanelWidth);
  _sidePanel->setStyleSheet(u"#mobileSidePanel { background: "_s + colors.bg4.name() + u"; border-left: 1px solid "_s +
                            colors.border2.name() + u"; }"_s);
  _sidePanel->hide();
  // The panel shares the row with the session area, so showing it narrows the picture by
  // kSidePanelWidth and covers none of it.
  row->addWidget(_sidePanel);
  // Its controls are the toolbar in its mobile form, in a view that always shows its scroll bar.
  auto* panelLayout = new QVBoxLayout(_sidePanel);
  // The one pixel on the left keeps the scroll area off the panel's border line.
  panelLayout->setContentsMargins(1, 0, 0, 0);
  auto* panelScroll = new QScrollArea(_sidePanel);
  panelScroll->setObjectName(u"mobileSidePanelScroll"_s);
  panelScroll->setFrameShape(QFrame::NoFrame);
  panelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panelScroll->setWidgetResizable(true);
  panelScroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  panelLayout->addWidget(panelScroll);
  auto* panelBody = new QWidget;
  panelBody->setMinimumHeight(1);
  // The scroll area takes ownership of the body, which is why it was created without a parent.
  panelScroll->setWidget(panelBody);
  {
    // Built from the same data and the same host key as the floating toolbar. rebuild shows one or
    // the other, depending on showsSidePanel.
    PexaBubbleMenu::Inputs inputs = sessionMenuInputs(_viewModel, _params.remoteId);
    inputs.isPc = false;
    inputs.isToMobileMenu = true;
    _mobilePanelMenu = new PexaBubbleMenu(std::move(inputs), panelBody);
    _mobilePanelMenu->setObjectName(u"mobileRightPanel"_s);
  }
  buildOverlayLayers();
}

// Both the host and the kind of session count: a phone opened as PluginType::extendScreen gets no
// side panel, although it is a mobile host.
bool RemoteDesktopWidget::showsSidePanel() const {
  const PluginType type = _params.pluginType;
  return _viewModel->isRemoteMobile() &&
         (type == PluginType::desktop || type == PluginType::desktopWatch || type == PluginType::fastcodeProject);
}

// Narrower than the side panel's condition: an Android host opened as PluginType::desktopWatch can
// have the side panel but gets no bottom bar.
bool RemoteDesktopWidget::showsBottomBar() const {
  return _viewModel->isRemoteMobileAndroid() && _params.pluginType == PluginType::desktop;
}

// Called by rebuild when the tip is about to show. It has to run before layoutLayers, which places
// the tip by the size its new text needs.
void RemoteDesktopWidget::rebuildRemoteMouseTip() {
  const AppLocalizations& texts = l10n();
  RemoteDesktopVM& vm = *_viewModel;
  // A hook, if set, answers for each name. Otherwise a name matching none of the three comparisons
  // yields the show-tip shortcut, which is how "showTip" is served.
  const auto shortcut = [&vm](const QString& which) {
    const auto& text = RemoteDesktopWidgetHooks::instance().shortcutText;
    if (text) return text(vm, which);
    if (which == u"increase"_s) return vm.getMouseIncreaseShortcutString();
    if (which == u"decrease"_s) return vm.getMouseDecreaseShortcutString();
    if (which == u"closeRemoteMouse"_s) return vm.getCloseRemoteMouseShortcutString();
    return vm.getMouseShowTipShortcutString();
  };
  const bool hotKeys = _tabs && _tabs->hotkeyEnable;
  QString sensitivity = percentText(vm.mouseSensitivity());
  // Shortcuts are listed only if the tab controller has hot keys enabled. A sensitivity of 1.5
  // then reads "150 % (" followed by the faster and slower keys and ")"; without hot keys it stays
  // "150 %".
  if (hotKeys) {
    sensitivity += u" ("_s + texts.sensitivityFast() + shortcut(u"increase"_s) + u"，"_s + texts.sensitivitySlow() +
                   shortcut(u"decrease"_s) + u")"_s;
  }
  _sensitivityRow->setText(labelled(texts.sensitivity(), sensitivity));
  _resetRow->setText(labelled(texts.resetLocalMouse(), shortcut(u"closeRemoteMouse"_s)));
  _hotKeyRow->setText(hotKeys ? labelled(texts.showSensitivityTip(), shortcut(u"showTip"_s) + u")"_s)
                              : u"<span style='color: rgba(255,255,255,0.9)'>"_s +
                                    texts.beControlledMouseSetTip().toHtmlEscaped() + u"</span>"_s);
  _remoteMouseTip->adjustSize();
}

// Brings the layers in line with the current state and can run at any change after buildLayers.
// Repeating it with the same state creates nothing new, because the waiting view and the diagnosis
// panel are made only while their pointers are null.
void RemoteDesktopWidget::rebuild() {
  if (_viewModel->isDisposed || _sessionArea == nullptr) return;
  RemoteDesktopVM& vm = *_viewModel;
  _buildFloatingMenuListWidget();
  _buildSmartZAutoReminderWidget();
  const bool noSignal = vm.isNOSignal();
  const bool session = !noSignal;
  // Ends a wake-up once the signal is back. A wake-up click leads to a run that sets
  // _wakeUpWasShown; the next run with a signal clears both flags. Without this, a later loss of
  // signal would go straight to the waiting view instead of the no-signal view and its wake-up
  // choices.
  if (session && _wakeUpWasShown) {
    _isWakeUpLoading = false;
    _isWakeUpByMouse = false;
  }
  _wakeUpWasShown = _isWakeUpLoading;
  takeKeyFocusOnce();
  _noSignalView->setVisible(noSignal && !_isWakeUpLoading);
  // Each wake-up gets a fresh waiting view, so its countdown starts with it.
  const bool waiting = noSignal && _isWakeUpLoading;
  if (waiting && !_wakeUpView) {
    _wakeUpView = new PluginWakeupLoadingWidget(
        [self = QPointer<RemoteDesktopWidget>(this)] {
          if (self) self->cancelLoading();
        },
        _isWakeUpByMouse ? PluginWakeUpType::kvmWakeUpByMouse : PluginWakeUpType::kvmWakeUpByMacAddress, _sessionArea);
    _wakeUpView->setObjectName(u"kvmWakeUpLoadingView"_s);
    _wakeUpView->show();
  } else if (!waiting && _wakeUpView) {
    // Removal is deferred because this can run inside the view's own cancel callback, through
    // cancelLoading. Deleting it at once would destroy the object whose code is still executing.
    // Clearing the pointer lets the next wake-up create a new view.
    _wakeUpView->hide();
    _wakeUpView->deleteLater();
    _wakeUpView = nullptr;
  }
  const bool diagnosis = vm.propertyData.enableDesktopDiagnosis;
  if (diagnosis && !_diagnosisPanel) {
    _diagnosisPanel = new RdWidgetDiagnosis(_viewModel, _sessionArea);
    _diagnosisPanel->setGeometry(_sessionArea->rect());
    _diagnosisPanel->show();
    _diagnosisPanel->raise();
  } else if (!diagnosis && _diagnosisPanel) {
    // The panel may be the one whose backdrop press closed it.
    _diagnosisPanel->hide();
    _diagnosisPanel->deleteLater();
    _diagnosisPanel = nullptr;
  }
  // The no-signal view keeps the remote screen below it.
  _surfaceView->setVisible(true);
  const bool remoteMouseTip = session && vm.propertyData.isRemoteMouse && vm.isShowRemoteMouseTip();
  if (remoteMouseTip) rebuildRemoteMouseTip();
  _remoteMouseTip->setVisible(remoteMouseTip);
  _mouseMovingTip->setVisible(session && vm.enableControl && vm.isShowRemoteMouseMovingTip);
  // _isPointerNearBottom is kept by onSessionHover, so the bar comes and goes with the pointer and
  // not with the session's state alone.
  _bottomBar->setVisible(session && showsBottomBar() && _isPointerNearBottom);
  _sidePanel->setVisible(showsSidePanel());
  // The menus' rebuilds hand the toolbar the session's new data; its own reports come back through
  // refreshBubbleMenuData and change nothing here.
  if (_bubbleMenu) {
    // Menu items are shared pointers, so the lists differ when an item is replaced, not when one
    // is edited in place. Other fields, such as the screen size, don't trigger a hand-over here.
    const BubbleMenuData& shown = _bubbleMenu->menuData();
    if (shown.menuList != vm.bubbleMenuData.menuList ||
        shown.expandMenuIconList != vm.bubbleMenuData.expandMenuIconList) {
      _bubbleMenu->setMenuData(vm.bubbleMenuData);
    }
    _bubbleMenu->setVisible(session && !vm.isSeamlessMode && !showsSidePanel());
  }
  if (_mobilePanelMenu && showsSidePanel()) {
    const BubbleMenuData& shown = _mobilePanelMenu->menuData();
    if (shown.menuList != vm.bubbleMenuData.menuList || shown.controlMobileBottonList != vm.bubbleMenuData.controlMobileBottonList) {
      _mobilePanelMenu->setMenuData(vm.bubbleMenuData);
    }
  }
  rebuildOverlayLayers();
  // Comes last because it asks whether the no-signal view is visible and must also place views
  // created in this run.
  layoutLayers();
}

void RemoteDesktopWidget::_buildFloatingMenuListWidget() {
  if (_floatingSubMenu == nullptr) return;
  // Requires a tab controller, a window key and a menu open for exactly this tab. If one is
  // missing, the item becomes null and the left offset 0, which hides the panel below.
  const bool open = _tabs && !_params.windowKeyCode.isEmpty() && _tabs->isDisplayed(_params.windowKeyCode);
  _floatingMenuItem = open ? _tabs->getMenuData(_params.windowKeyCode) : nullptr;
  _floatingMenuLeft = open ? _tabs->displayedMenuOffset : 0;
  if (!_floatingMenuItem || _floatingMenuItem->subList.isEmpty()) {
    _floatingSubMenu->hideItem();
    return;
  }
  _floatingSubMenu->setGeometry(_sessionArea->rect());
  _floatingSubMenu->showItem(_floatingMenuItem, _floatingMenuLeft, _params.floatingMenuTop, _viewModel->bubbleMenuData);
}

void RemoteDesktopWidget::layoutLayers() {
  if (_sessionArea == nullptr) return;
  const QRect area = _sessionArea->rect();
  _surfaceView->setGeometry(area);
  _noSignalView->setGeometry(area);
  if (_wakeUpView) _wakeUpView->setGeometry(area);
  if (_diagnosisPanel) _diagnosisPanel->setGeometry(area);
  const QSize tip = _remoteMouseTip->sizeHint();
  // Anchored to the bottom right corner, 8 from the right edge and 56 from the bottom. In an area
  // of 1280 x 720, a tip of 200 x 90 lands at x = 1280 - 8 - 200 = 1072 and y = 720 - 56 - 90 =
  // 574.
  _remoteMouseTip->setGeometry(area.width() - 8 - tip.width(), area.height() - 56 - tip.height(), tip.width(),
                               tip.height());
  _mouseMovingTip->adjustSize();
  _mouseMovingTip->move((area.width() - _mouseMovingTip->width()) / 2, 60);
  _bottomBar->move((area.width() - kBottomBarWidth) / 2, area.height() - kBottomBarHeight);
  _layoutSmartZAutoReminderWidget();
  if (_virtualMouseOverlay) _virtualMouseOverlay->setGeometry(area);
  if (_floatingSubMenu) _floatingSubMenu->setGeometry(area);
  _pointerModeWheel->setGeometry(area);
  // Each raise puts a layer above the ones before it, so the list reads from bottom to top and a
  // new layer belongs at its place in it. The remote picture isn't listed and so stays below. Null
  // entries are layers that don't exist at the moment and are skipped.
  for (QWidget* layer : {_remoteMouseTip, static_cast<QWidget*>(_mouseMovingTip),
                         static_cast<QWidget*>(_pointerModeWheel), _keyboardPanel,
                         static_cast<QWidget*>(_bubbleMenu), static_cast<QWidget*>(_floatingSubMenu),
                         static_cast<QWidget*>(_noSignalView), _wakeUpView.data(), _bottomBar,
                         _diagnosisPanel.data()}) {
    if (layer) layer->raise();
  }
  // The no-signal view keeps the toolbar over it.
  if (_bubbleMenu && _noSignalView->isVisible()) _bubbleMenu->raise();
  layoutOverlayLayers();
}

void RemoteDesktopWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutLayers();
  // Window metrics settle over a resize: act once they stop changing for 50 ms.
  if (_metricsTimer) _metricsTimer->cancel();
  QPointer<RemoteDesktopWidget> self(this);
  // The layers follow each resize at once; only the session's reaction waits. With resizes at 0,
  // 30 and 60 ms the first two timers are cancelled, and onMetricsTimer runs once, at about 110
  // ms.
  _metricsTimer = vn::toolkit::singleShot(kMetricsDebounceMs, [self] {
    if (self) self->onMetricsTimer();
  });
}

void RemoteDesktopWidget::onMetricsTimer() {
  ++_metricsRuns;
  RemoteDesktopVM& vm = *_viewModel;
  if (vm.isDisposed) return;
  vm.updateNativeViewSizeSync();
  // The session sizes its picture from the window's logical size, as the floating toolbar
  // reports it.
  const QWidget* top = window();
  // Works on a copy, so the new window size can be compared with the one the view model still
  // holds.
  BubbleMenuData data = vm.bubbleMenuData;
  data.screenWidth = top->width();
  data.screenHeight = top->height();
  // A square window counts as portrait: 800 x 800 gives true.
  data.screenPortrait = top->width() <= top->height();
  // An unchanged size is normally skipped. The exception is a surface that has no size yet, which
  // needs this first refresh even when the numbers match.
  if (data.screenWidth != vm.bubbleMenuData.screenWidth || data.screenHeight != vm.bubbleMenuData.screenHeight ||
      vm.surfaceViewSize.isEmpty()) {
    vm.refreshBubbleMenuData(data);
  }
  if (vm.isSeamlessRunning) QCoro::Task<> following = followSeamlessMonitor();
}

QCoro::Task<> RemoteDesktopWidget::followSeamlessMonitor() {
  QPointer<RemoteDesktopWidget> self(this);
  // Holding the view model strongly keeps the isDisposed check after the wait valid, even if the
  // widget was destroyed in between.
  const std::shared_ptr<RemoteDesktopVM> vm = _viewModel;
  QCoro::Task<std::optional<QVariantMap>> asking =
      RemoteDesktopVMServices::instance().fullScreenMetrics(vn::toolkit::MonitorPlacement::window, window());
  const std::optional<QVariantMap> metrics = co_await std::move(asking);
  if (!self || vm->isDisposed) co_return;
  // A missing entry, or one that is no number, is read as 0.
  const auto number = [&metrics](const QString& key) {
    bool ok = false;
    const double value = metrics ? metrics->value(key).toDouble(&ok) : 0;
    return ok ? value : 0.0;
  };
  const QSizeF size(number(u"deviceWidth"_s), number(u"deviceHeight"_s));
  // The ratio is compared along with the size, so moving between two monitors of equal pixel size
  // but with ratios of 1.0 and 1.5 still counts as a change.
  const double ratio = devicePixelRatioF();
  // A resize on the same monitor tells the remote nothing.
  if (size == _lastDisplayPhysicalSize && ratio == _lastDevicePixelRatio) co_return;
  VnLogger::debug(u"[RemoteDesktopWidget] [didChangeMetrics] currentDisplayPhysicalSize = "_s +
                  QString::number(size.width()) + u"x"_s + QString::number(size.height()) +
                  u" ; lastDisplayPhysicalSize="_s + QString::number(_lastDisplayPhysicalSize.width()) + u"x"_s +
                  QString::number(_lastDisplayPhysicalSize.height()) + u" devicePixelRatio="_s +
                  QString::number(ratio) + u" lastDevicePixelRatio="_s + QString::number(_lastDevicePixelRatio));
  // The new values are stored before the remote is told, so a second run that starts during that
  // wait compares against them and doesn't send the same change again.
  _lastDisplayPhysicalSize = size;
  _lastDevicePixelRatio = ratio;
  QCoro::Task<> telling = vm->onScreenSizeChangedForSeamless(size, ratio);
  co_await std::move(telling);
}

void RemoteDesktopWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LocaleChange && event->type() != QEvent::LanguageChange) return;
  QPointer<RemoteDesktopWidget> self(this);
  // The menu texts are rebuilt 100 ms after the event. Both the widget and the view model are
  // checked when the timer fires, because either may have ended by then.
  _localeTimer = vn::toolkit::singleShot(100, [self] {
    if (self && !self->_viewModel->isDisposed) RemoteDesktopVMServices::instance().buildRdMenuList(*self->_viewModel);
  });
}

void RemoteDesktopWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  QCoro::Task<> entering = _viewModel->mouseEnter();
}

void RemoteDesktopWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Keys held when the pointer leaves would stay down on the remote.
  _viewModel->resetAllPressedKeys();
  QCoro::Task<> leaving = _viewModel->mouseExited();
}

void RemoteDesktopWidget::takeKeyFocusOnce() {
  // When the session has started in a tab that shows (a hidden tab's view never takes it).
  if (_keyFocusGiven || _viewModel->isDisposed || !_viewModel->isStartupDone || !isVisible()) return;
  // Both rebuild and showEvent try this, so the focus is taken at whichever comes last, the end of
  // the startup or the tab being shown. The flag makes it happen once; otherwise each later
  // rebuild would pull the focus out of a field the user is typing in.
  _keyFocusGiven = true;
  _surfaceView->inputArea()->setFocus(Qt::OtherFocusReason);
}

void RemoteDesktopWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  takeKeyFocusOnce();
}

// True means the key was consumed, and eventFilter then stops it from reaching the input area.
// Sessions of another kind, or without control, return false and leave the key to the toolkit.
bool RemoteDesktopWidget::forwardKey(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  if (_params.pluginType != PluginType::desktop || !_viewModel->enableControl || _viewModel->isDisposed) return false;
  // A key the session takes is no shortcut of the window's: it arrives as a key press instead.
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  // The cast holds because the checks above leave just key presses and releases. Holding a key can
  // give press, automatic release, automatic press, release, of which the remote receives press,
  // press, release. The dropped release is still accepted below, so nothing else acts on it.
  const auto& key = *static_cast<QKeyEvent*>(event);
  // A held key repeats as presses, as the keyboard hook reports it: the toolkit's release between
  // two repeats is no release of the key.
  if (type == QEvent::KeyPress || !key.isAutoRepeat()) _viewModel->_sendKeyboardEvent(key);
  event->accept();
  return true;
}

bool RemoteDesktopWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _surfaceView->inputArea() && forwardKey(event)) return true;
  // The mouse events are copied to the remote but not consumed: the function goes on to the base
  // filter, so the no-signal view still receives them. The panel's size goes with each position,
  // which is relative to that panel.
  if (watched == _noSignalView && _params.pluginType == PluginType::desktop && _viewModel->enableControl) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QSizeF box(_noSignalView->size());
      if (type == QEvent::MouseButtonPress) {
        _viewModel->sendMouseDown(mouse->position(), box, int(mouse->button()));
      } else if (type == QEvent::MouseButtonRelease) {
        _viewModel->sendMouseUp(mouse->position(), box, int(mouse->button()));
      } else {
        _viewModel->sendMouseMove(int(mouse->buttons()), mouse->position(), box);
      }
    }
  }
  if (event->type() == QEvent::MouseMove && showsBottomBar()) {
    auto* widget = static_cast<QWidget*>(watched);
    // Both filtered widgets lie inside the session area, as mapTo requires. The conversion matters
    // because onSessionHover compares the y value with the height of the area, not of the widget
    // under the pointer.
    const QPointF local = widget->mapTo(_sessionArea, static_cast<QMouseEvent*>(event)->position().toPoint());
    onSessionHover(local.y());
  }
  return QWidget::eventFilter(watched, event);
}

void RemoteDesktopWidget::onSessionHover(double y) {
  // Each move cancels a pending hide. A pointer that returns to an edge keeps its state, and one
  // moving through the middle restarts the delay, so hiding comes kEdgeHideMs after the last such
  // move.
  if (_edgeHideTimer) _edgeHideTimer->cancel();
  const double height = _sessionArea->height();
  if (y < kEdge) {
    // Mouse moves arrive in quick succession, so a rebuild runs only when one of the two flags
    // really changes. A y equal to kEdge, or to height - kEdge, already counts as the middle.
    if (!_isPointerNearTop || _isPointerNearBottom) {
      _isPointerNearTop = true;
      _isPointerNearBottom = false;
      rebuild();
    }
  } else if (y > height - kEdge) {
    if (!_isPointerNearBottom || _isPointerNearTop) {
      _isPointerNearBottom = true;
      _isPointerNearTop = false;
      rebuild();
    }
  } else if (_isPointerNearTop || _isPointerNearBottom) {
    QPointer<RemoteDesktopWidget> self(this);
    _edgeHideTimer = vn::toolkit::singleShot(kEdgeHideMs, [self] {
      if (!self) return;
      self->_isPointerNearTop = false;
      self->_isPointerNearBottom = false;
      self->rebuild();
    });
  }
}

// Called from the waiting view. With the flags cleared, rebuild removes that view and, if there is
// still no signal, shows the no-signal view again so another wake-up can be tried.
void RemoteDesktopWidget::cancelLoading() {
  _isWakeUpLoading = false;
  _isWakeUpByMouse = false;
  rebuild();
}

void RemoteDesktopWidget::fillTabMenus() {
  // The tab bar shows the session's display and security groups as its own menus.
  if (!_tabs || _params.windowKeyCode.isEmpty() || _viewModel->isDisposed) return;
  RemoteDesktopVM& vm = *_viewModel;
  std::shared_ptr<BubbleMenuItemModel> display;
  std::shared_ptr<BubbleMenuItemModel> security;
  // Null items and items without an id are skipped. If an id occurs twice, the later item is the
  // one used.
  for (const auto& item : vm.bubbleMenuData.menuList) {
    if (!item || !item->id) continue;
    if (*item->id == kDisplayMenuId) display = item;
    if (*item->id == kSecurityMenuId) security = item;
  }
  // The two groups are handed over together or not at all. While the session's menu is still
  // incomplete, nothing is sent to the tab controller.
  if (!display || !security) return;
  std::optional<QString> pcName;
  // A name is passed for an extended screen only; for other sessions, or without a host, it stays
  // empty.
  if (_params.pluginType == PluginType::extendScreen) {
    if (const auto host = vm.host()) pcName = host->pcNameText();
  }
  std::optional<PerformanceModeLabel> performance;
  if (vm.propertyData.currentPerformanceMode) {
    const PerformanceMode mode = *vm.propertyData.currentPerformanceMode;
    // The second value is true for highPerformance and highQuality and false for other modes. With
    // no current mode the whole label stays empty.
    performance = PerformanceModeLabel{performanceModeLabel(mode),
                                       mode == PerformanceMode::highPerformance || mode == PerformanceMode::highQuality};
  }
  _tabs->fillRemoteMenuData(_params.windowKeyCode, display, pcName, performance, vm.propertyData.enablePrivacyScreen,
                            security);
}

// Shared by the owner's callback and the back guard. The task isn't awaited, so this returns
// without the user's answer, and callers must not take the return as consent to close.
void RemoteDesktopWidget::showQuitDialog() {
  QCoro::Task<QVariant> asking = RemoteDesktopVMServices::instance().menuAction(*_viewModel, u"showQuitDialog"_s, {});
}
