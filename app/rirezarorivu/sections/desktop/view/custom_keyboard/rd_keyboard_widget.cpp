/*
 * Runs the keyboard panel at the bottom of its parent: tip, optional shortcut bar, mode tabs and,
 * in the drawn modes, the key area. Changes of the view model and of the parent's width all end in
 * rebuild(), which either makes the content anew or refreshes it in place. In mobile mode a hidden
 * text field holds the focus for the system keyboard and its edits are sent to the session; the
 * drawn modes slide in and out instead. _isSwitchingKeyboard keeps the general animation update
 * from disturbing a running mode switch. Delayed callbacks check _alive and lock the view model
 * again before they act.
 */
#include "rd_keyboard_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "app_localizations.h"
#include "kit/kit_animation.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "logical_key_id.h"
#include "pexa_keyboard_define.h"
#include "pexa_theme_extension.h"
#include "rd_custom_keyboard_content_wrapper_widget.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_mode_tab_bar_widget.h"
#include "rd_keyboard_panel_hooks.h"
#include "rd_keyboard_tip_widget.h"
#include "rd_selected_key_preview_widget.h"
#include "remote_desktop_vm.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The three times are the wait between the field losing the focus and the panel closing, the wait
// before a drawn keyboard slides in after the system one, and the length of the slide.
constexpr qint64 kFocusLossMs = 100;
constexpr qint64 kSwitchMs = 150;
constexpr qint64 kSlideMs = 250;

// Keys without an abbreviation on this platform are left out, so "Ctrl", none and "Alt" give
// "Ctrl/Alt".
QString combinationModifierNames(SystemType platform) {
  QStringList names;
  for (const RdKeyboardKeyButtonModel& key : RdKeyboardListVM::getCombinationsKeyButtonList()) {
    const QString name = key.keyModel().getPlatformAbbreviatedText(platform).value_or(QString());
    if (!name.isEmpty()) names << name;
  }
  return names.join(u'/');
}

}  // namespace

QString keyboardTipTypeText(_KeyboardTipType type) {
  switch (type) {
    case _KeyboardTipType::keyDown: return u"_KeyboardTipType.keyDown"_s;
    case _KeyboardTipType::firstUseCombinationKey: return u"_KeyboardTipType.firstUseCombinationKey"_s;
    case _KeyboardTipType::firstUseCustomKeyboard: return u"_KeyboardTipType.firstUseCustomKeyboard"_s;
    case _KeyboardTipType::none: return u"_KeyboardTipType.none"_s;
  }
  return {};
}

RdKeyboardWidget::RdKeyboardWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel) {
  setObjectName(u"rdKeyboardPanel"_s);
  QEasingCurve easeOut(QEasingCurve::OutCubic);
  _animationController = std::make_unique<vn::kit::KitAnimation>(kSlideMs, easeOut, [this] {
    layoutContent();
    // Each step of the slide comes through here; the first one that finds a slide out no longer
    // running ends it.
    if (_reverseRunning && !_animationController->isRunning()) {
      _reverseRunning = false;
      const auto vm = _viewModel.lock();
      // The slide out ended: the switch is over when the mode is still the one it went to.
      if (vm && vm->keyboardType == KeyboardModeType::mobile) _isSwitchingKeyboard = false;
    }
  });
  // The panel places itself in its parent without a layout, so it has to watch the parent's size.
  if (parent) parent->installEventFilter(this);
  if (viewModel) {
    // The view model may outlive the panel and this listener is no Qt connection, so it tests a
    // weak pointer that the destructor empties. The connection below ends by itself with the
    // panel.
    std::weak_ptr<bool> alive = _alive;
    _listenerId = viewModel->addKeyboardStateListener([this, alive] {
      if (alive.lock()) _onViewModelKeyboardStateChanged();
    });
    _isListenerRegistered = true;
    connect(viewModel.get(), &RemoteDesktopVM::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

RdKeyboardWidget::~RdKeyboardWidget() {
  // Emptied first, so that callbacks still pending find the panel gone.
  _alive.reset();
  _focusLossTimer.reset();
  _switchTimer.reset();
  // The field is a child and is destroyed after this class's own members, so its focus events must
  // no longer come here.
  if (_field) _field->removeEventFilter(this);
  if (_isListenerRegistered) {
    if (const auto vm = _viewModel.lock()) vm->removeKeyboardStateListener(_listenerId);
  }
}

// The first match wins: a toast of pressed keys covers both hints, and the combination hint goes
// before the one for the first use of the keyboard. The shortcut hook gets no context because only
// the presence of a result matters here.
_KeyboardTipType RdKeyboardWidget::tipTypeOf(const RemoteDesktopVM& vm) {
  if (vm.isShowCombinationsKeyDownTip()) return _KeyboardTipType::keyDown;
  const auto& shortcutKeyDown = RdKeyboardPanelHooks::instance().shortcutKeyDown;
  if (shortcutKeyDown && shortcutKeyDown(vm, nullptr)) return _KeyboardTipType::keyDown;
  if (vm.isCombinationsModeEnabled && vm.isFirstUseCombinationKey) return _KeyboardTipType::firstUseCombinationKey;
  if (vm.isFirstUseCustomKeyboard) return _KeyboardTipType::firstUseCustomKeyboard;
  return _KeyboardTipType::none;
}

QLineEdit* RdKeyboardWidget::hiddenField() const { return _field; }
RdKeyboardModeTabBarWidget* RdKeyboardWidget::tabBar() const { return _tabBar; }
RdCustomKeyboardContentWrapperWidget* RdKeyboardWidget::keyboardArea() const { return _area; }

double RdKeyboardWidget::slideValue() const { return _animationController->value(); }

void RdKeyboardWidget::rebuild() {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  // Placed before the early return, since hiding the panel also has to bring the slide back to its
  // start.
  scheduleAnimationUpdate();
  if (!vm->isShowKeyboard) {
    // Hidden: an empty box, without the field.
    if (_field) {
      // Removed before hiding, so the focus loss that hiding causes does not reach
      // _onFocusChange().
      _field->removeEventFilter(this);
      _field->hide();
      _field->deleteLater();
      _field = nullptr;
    }
    if (_content) {
      _content->hide();
      _content->deleteLater();
    }
    // With no key recorded, the next showing builds everything anew, including the tip.
    _builtFor.reset();
    _tipBuilt = false;
    hide();
    return;
  }
  const double available = parentWidget() ? parentWidget()->width() : width();
  // Both limits are exclusive: at 720 the layout is already landscape and at 1024 not yet large,
  // so 800 is neither portrait nor large.
  const bool portrait = available < 720;
  const bool large = available > 1024;
  // Stored before building, because buildContent() reads both values back from the view model.
  vm->setIsPortraitKeyboard(portrait);
  vm->setIsLargeScreen(large);
  // What the structure of the content depends on. While it stays equal the existing widgets are
  // refreshed, so a held key or a running highlight is not cut off by each change of the view
  // model.
  const auto key = std::make_tuple(true, vm->keyboardType, portrait, large, vm->isKeyboardShortcutFloatingEnabled);
  if (_builtFor != key) {
    _builtFor = key;
    buildContent();
  } else {
    if (_tabBar) _tabBar->refresh();
    if (_area) _area->refresh();
    buildTip();
  }
  show();
  place();
}

// Needs a living view model and does not check for one; rebuild() calls it while holding a lock on
// it.
void RdKeyboardWidget::buildContent() {
  const auto vm = _viewModel.lock();
  if (_content) {
    _content->hide();
    _content->deleteLater();
  }
  const bool mobile = vm->keyboardType == KeyboardModeType::mobile;
  // The field is a child of the panel, not of _content, so it keeps the focus and its text when
  // the content is rebuilt within mobile mode, for instance after a change of width.
  if (mobile && !_field) {
    _field = new QLineEdit(this);
    _field->setObjectName(u"rdKeyboardHiddenField"_s);
    _field->setFrame(false);
    _field->setTextMargins(0, 0, 0, 0);
    // Without any size the field is invisible but can still hold the focus, which a widget that is
    // really hidden could not.
    _field->setGeometry(0, 0, 0, 0);
    _field->setStyleSheet(u"QLineEdit { background: transparent; color: transparent; border: 0; padding: 0; }"_s);
    _field->setAttribute(Qt::WA_TransparentForMouseEvents);
    _field->installEventFilter(this);
    connect(_field, &QLineEdit::textChanged, this, [this] { _onTextChanged(); });
    // Moving the cursor changes no text but is reported as well, so the session learns the new
    // position.
    connect(_field, &QLineEdit::cursorPositionChanged, this, [this] { _onTextChanged(); });
    connect(_field, &QLineEdit::returnPressed, this, [this] {
      if (const auto model = _viewModel.lock()) {
        model->sendKeyboardVKey(pexa_keyboard_define::getPexaKey(logical_key::kEnter));
      }
      // The action key ends editing; the field takes the focus back so the input method stays.
      if (_field) _field->setFocus();
    });
    _field->show();
  } else if (!mobile && _field) {
    _field->removeEventFilter(this);
    _field->hide();
    _field->deleteLater();
    _field = nullptr;
  }
  _content = new QWidget(this);
  _content->setObjectName(u"rdKeyboardContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _tipArea = new QWidget(_content);
  _tipArea->setObjectName(u"rdKeyboardTipArea"_s);
  _tipArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* tipRow = new QHBoxLayout(_tipArea);
  tipRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_tipArea);
  // The new tip area is empty, so buildTip() must not skip a tip of the same kind as before.
  _tipBuilt = false;
  buildTip();
  _shortcutBar = nullptr;
  if (vm->isKeyboardShortcutFloatingEnabled) {
    // The hook may be empty or return no widget, and the column then goes without a shortcut bar.
    if (const auto& build = RdKeyboardPanelHooks::instance().shortcutTabBar) {
      _shortcutBar = build(_content, vm);
      if (_shortcutBar) column->addWidget(_shortcutBar);
    }
  }
  const bool portrait = vm->isPortraitKeyboard();
  _tabBar = new RdKeyboardModeTabBarWidget(vm, portrait, _content);
  column->addWidget(_tabBar);
  _area = nullptr;
  // In mobile mode the system keyboard provides the keys, so nothing is drawn below the tabs.
  if (!mobile) {
    _area = new RdCustomKeyboardContentWrapperWidget(vm, portrait, vm->isLargeScreen(), _content);
    column->addWidget(_area);
  }
  // A child added to a panel that is already visible stays hidden until it is shown explicitly.
  _content->show();
  layoutContent();
}

void RdKeyboardWidget::buildTip() {
  const auto vm = _viewModel.lock();
  if (!vm || !_tipArea) return;
  const _KeyboardTipType type = tipTypeOf(*vm);
  // A key-down toast follows every change; the others only a change of kind.
  if (_tipBuilt && type == _tipType && type != _KeyboardTipType::keyDown) return;
  _tipType = type;
  _tipBuilt = true;
  // The cast relies on buildContent() giving the tip area a QHBoxLayout.
  auto* row = static_cast<QHBoxLayout*>(_tipArea->layout());
  // Tips take no pointer input, so the old one can go at once.
  while (QLayoutItem* item = row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const AppLocalizations& texts = getLocalizations(this);
  const SystemType platform = rdKeyboardPlatformOf(vm->host().get());
  RdKeyboardTipWidget* tip = nullptr;
  switch (type) {
    case _KeyboardTipType::keyDown: {
      RdSelectedKeyPreviewWidget::Options options;
      if (vm->isShowCombinationsKeyDownTip()) {
        options.keys = vm->selectedCombinationsKeys;
        // Relies on a main key being set whenever the combination toast shows. It goes last: Ctrl
        // and Shift selected with C pressed show as Ctrl, Shift, C.
        options.keys << *vm->currentPressedMainKey;
      } else if (const auto& shortcut = RdKeyboardPanelHooks::instance().shortcutKeyDown) {
        // Asked with a context this time, so the result can carry the shortcut's name.
        if (const auto down = shortcut(*vm, this)) {
          options.keys = down->keys;
          options.title = down->name;
        }
      }
      options.padding = QMargins(12, 0, 12, 0);
      options.textColor = vn::kit::theme(this).text1;
      options.fontSize = 14;
      options.fontWeight = 400;
      auto* preview = new RdSelectedKeyPreviewWidget(std::move(options));
      preview->setObjectName(u"rdKeyboardKeyDownPreview"_s);
      tip = new RdKeyboardTipWidget(std::nullopt, preview);
      break;
    }
    case _KeyboardTipType::firstUseCombinationKey:
      tip = new RdKeyboardTipWidget(texts.combinationKeyModeTip(combinationModifierNames(platform)), nullptr);
      break;
    case _KeyboardTipType::firstUseCustomKeyboard:
      tip = new RdKeyboardTipWidget(texts.customDeleteTextTip(), nullptr);
      break;
    case _KeyboardTipType::none:
      break;
  }
  if (tip) {
    tip->setObjectName(u"rdKeyboardTip"_s);
    // Equal stretches on both sides centre the tip and leave it at its own width.
    row->addStretch(1);
    row->addWidget(tip);
    row->addStretch(1);
    // The area takes the height of its tip, 46 for a text and 38 for a key preview, and none
    // without a tip, so the content's height changes and has to be laid out again below.
    _tipArea->setFixedHeight(tip->sizeHint().height());
  } else {
    _tipArea->setFixedHeight(0);
  }
  if (_content) layoutContent();
}

void RdKeyboardWidget::place() {
  QWidget* area = parentWidget();
  if (!area || !_content) return;
  const int height = _content->sizeHint().height();
  // Anchored to the bottom edge: a content 300 high in a parent 800 high starts at 500.
  setGeometry(0, area->height() - height, area->width(), height);
  layoutContent();
}

void RdKeyboardWidget::layoutContent() {
  if (!_content) return;
  const auto vm = _viewModel.lock();
  const int height = _content->sizeHint().height();
  int offset = 0;
  // In mobile mode the offset stays 0 whatever the slide's value, so the tab bar stands still.
  if (vm && vm->keyboardType != KeyboardModeType::mobile) {
    // The drawn modes slide up from one full panel height below.
    offset = int(std::lround((1.0 - _animationController->curved()) * height));
  }
  _content->setGeometry(0, offset, width(), height);
}

void RdKeyboardWidget::scheduleAnimationUpdate() {
  // Several rebuilds before the event loop runs again share one update, which then sees their
  // final state.
  if (_animationUpdateQueued) return;
  _animationUpdateQueued = true;
  std::weak_ptr<bool> alive = _alive;
  QMetaObject::invokeMethod(
      this,
      [this, alive] {
        if (!alive.lock()) return;
        _animationUpdateQueued = false;
        _updateAnimationState();
      },
      Qt::QueuedConnection);
}

// Brings the slide in line with the current state: back to 0 when hidden, at 0 without a slide in
// mobile mode, forward to 1 in a drawn mode. During a switch the last two are left to
// _handleKeyboardTypeChange(), which times them itself.
void RdKeyboardWidget::_updateAnimationState() {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  const double value = _animationController->value();
  if (!vm->isShowKeyboard) {
    if (value > 0) _animationController->reverse();
  } else if (vm->keyboardType == KeyboardModeType::mobile) {
    if (value != 0 && !_isSwitchingKeyboard) _animationController->setValue(0);
  } else if (value < 1 && !_isSwitchingKeyboard) {
    _animationController->forward();
  }
}

void RdKeyboardWidget::_onViewModelKeyboardStateChanged() {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  // Runs before rebuild(), which removes the field on leaving mobile mode: the focus must be
  // cleared and the system keyboard hidden while the field exists. On the first notification there
  // is no previous mode, so nothing counts as a switch.
  if (_lastKeyboardType && *_lastKeyboardType != vm->keyboardType) _handleKeyboardTypeChange(*_lastKeyboardType, vm->keyboardType);
  _lastKeyboardType = vm->keyboardType;
  // The field exists once the panel has been built for the new state.
  rebuild();
  if (vm->keyboardType == KeyboardModeType::mobile) {
    // A field that already has the focus is left alone, so the system keyboard is not requested on
    // each notification.
    if (vm->isShowKeyboard && _field && !_field->hasFocus()) {
      _field->setFocus(Qt::OtherFocusReason);
      showSystemKeyboard(true);
    } else if (!vm->isShowKeyboard && _field && _field->hasFocus()) {
      _field->clearFocus();
      showSystemKeyboard(false);
    }
  } else if (_field && _field->hasFocus()) {
    _field->clearFocus();
    showSystemKeyboard(false);
  }
}

void RdKeyboardWidget::_handleKeyboardTypeChange(KeyboardModeType from, KeyboardModeType to) {
  if (_isSwitchingKeyboard) return;
  const bool toDrawn = to == KeyboardModeType::desktop || to == KeyboardModeType::shortcut;
  const bool fromDrawn = from == KeyboardModeType::desktop || from == KeyboardModeType::shortcut;
  if (from == KeyboardModeType::mobile && toDrawn) {
    // Keeps _updateAnimationState() from starting the slide in before the timer below does, which
    // gives the system keyboard 150 ms to go away.
    _isSwitchingKeyboard = true;
    if (_field && _field->hasFocus()) {
      _field->clearFocus();
      showSystemKeyboard(false);
    }
    std::weak_ptr<bool> alive = _alive;
    _switchTimer = vn::toolkit::singleShot(kSwitchMs, [this, alive, to] {
      if (!alive.lock()) return;
      const auto vm = _viewModel.lock();
      // The mode is compared again, since it may have changed during the wait.
      if (!vm || vm->keyboardType != to) return;
      _animationController->forward();
      _isSwitchingKeyboard = false;
    });
  } else if (fromDrawn && to == KeyboardModeType::mobile) {
    _isSwitchingKeyboard = true;
    // Set before the slide starts, so the animation callback can recognise its end.
    _reverseRunning = true;
    _animationController->reverse();
    // If nothing is running after reverse(), no later step would come to clear the two flags, so
    // it is done here.
    if (!_animationController->isRunning()) {
      _reverseRunning = false;
      _isSwitchingKeyboard = false;
    }
  } else {
    // A change between two drawn modes needs no slide, only the new content.
    _isSwitchingKeyboard = false;
  }
}

void RdKeyboardWidget::_onTextChanged() {
  const auto vm = _viewModel.lock();
  if (!vm || !_field) return;
  const QString text = _field->text();
  const int cursor = _field->cursorPosition();
  // Empty texts go out as none. Typing "c" after "ab" sends cursor 3, "abc" and "ab"; deleting a
  // lone "a" sends no text and the previous "a"; a mere cursor move sends the same text twice.
  vm->sendKeyboardEvent(cursor >= 0 ? std::optional<int>(cursor) : std::nullopt,
                        text.isEmpty() ? std::nullopt : std::optional<QString>(text),
                        _lastText.isEmpty() ? std::nullopt : std::optional<QString>(_lastText));
  // Updated after sending, as the call above needs the previous text.
  _lastText = text;
}

void RdKeyboardWidget::clearField() {
  // Emptied first, so the clearing sends nothing.
  _lastText.clear();
  if (_field) _field->clear();
}

void RdKeyboardWidget::_onFocusChange(bool hasFocus) {
  const auto vm = _viewModel.lock();
  // The drawn modes do not use the field, so focus changes there must not open or close the panel.
  if (!vm || vm->keyboardType != KeyboardModeType::mobile) return;
  if (!hasFocus && vm->isShowKeyboard) {
    std::weak_ptr<bool> alive = _alive;
    _focusLossTimer = vn::toolkit::singleShot(kFocusLossMs, [this, alive] {
      if (!alive.lock()) return;
      const auto model = _viewModel.lock();
      // Within the 100 ms the user may have switched to a drawn mode, and the panel must then stay
      // open.
      if (!model || model->keyboardType != KeyboardModeType::mobile) return;
      model->setIsShowKeyboard(false);
      model->_dismissKeyboard();
    });
    clearField();
  } else if (hasFocus && !vm->isShowKeyboard) {
    vm->setIsShowKeyboard(true);
    // Starts from an empty field, so text of an earlier showing is not compared with the new
    // input.
    clearField();
  }
}

void RdKeyboardWidget::showSystemKeyboard(bool show) {
  QInputMethod* method = QGuiApplication::inputMethod();
  if (!method) return;
  show ? method->show() : method->hide();
}

// Watches the parent for its size and the field for its focus. Both are only observed: the event
// goes on to the base class and is not consumed here.
bool RdKeyboardWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    // A new width may change the layout (portrait below 720, large above 1024).
    rebuild();
  } else if (_field && watched == _field) {
    if (event->type() == QEvent::FocusIn) _onFocusChange(true);
    if (event->type() == QEvent::FocusOut) _onFocusChange(false);
  }
  return QWidget::eventFilter(watched, event);
}
