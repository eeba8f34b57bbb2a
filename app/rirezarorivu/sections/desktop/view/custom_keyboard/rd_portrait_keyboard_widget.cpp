/*
 * Builds the portrait keyboard: a row with the combination switch and modifier keys, swipeable
 * pages of keys below it, and page dots at the bottom. The outer widget only stretches the content
 * widget over itself and passes on refresh() and the size hint. Presses from the modifier row and
 * the pages leave through the same key-down and key-up callbacks. Modifier selection instead goes
 * into the view model first and is then read back and reported through onStateChanged. The view
 * model is held weakly, so its lock is tested before use.
 */
#include "rd_portrait_keyboard_widget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "desktop_keyboard_track_constant.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "rd_custom_keyboard_vm.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_panel_look.h"
#include "rd_keyboard_portrait_vm.h"
#include "rd_page_indicator_widget.h"
#include "rd_portrait_keyboard_flex_rows_widget.h"
#include "remote_desktop_vm.h"
#include "switch/pexa_switch.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// On a window whose shorter side is below 375 sizes shrink with it.
double shorterSide(const QWidget* widget) {
  const QWidget* window = widget->window();
  return std::min(window->width(), window->height());
}
bool isSmallScreen(const QWidget* widget) { return shorterSide(widget) < 375; }
// A shorter side of 300 turns a width of 55 into 55 x 300 / 375 = 44; from 375 up the width is
// unchanged.
double adaptedWidth(const QWidget* widget, double width) {
  return isSmallScreen(widget) ? width * shorterSide(widget) / 375 : width;
}
// The small size is a fixed 10, not scaled. No value means the caller picks its own default: 14
// for the switch's label, 12 for the page keys, and none set for the modifier keys.
std::optional<double> adaptedFontSize(const QWidget* widget) {
  return isSmallScreen(widget) ? std::optional<double>(10) : std::nullopt;
}

// Share of the page view's width a drag must cover to turn the page.
constexpr double kSwipeShare = 0.25;

}  // namespace

RdPortraitCombinationsKeyWidget::RdPortraitCombinationsKeyWidget(
    std::shared_ptr<RemoteDesktopVM> viewModel, std::function<void(const CombinationKeyState&)> onStateChanged,
    RdKeyCallback onKeyDown, RdKeyCallback onKeyUp, QWidget* parent)
    : QWidget(parent),
      _viewModel(viewModel),
      _onStateChanged(std::move(onStateChanged)),
      _onKeyDown(std::move(onKeyDown)),
      _onKeyUp(std::move(onKeyUp)) {
  setObjectName(u"rdPortraitCombinationsKey"_s);
  setFixedHeight(kHeight);
  PexaSwitch::Options options;
  options.enabled = viewModel && viewModel->isCombinationsModeEnabled;
  options.sizeType = PexaSwitchSizeType::small;
  options.onChanged = [this](bool on) { setModeEnabled(on); };
  _switch = new PexaSwitch(std::move(options), this);
  _switch->setObjectName(u"rdCombinationsSwitch"_s);
  _label = new QLabel(getLocalizations(parent).customKeyboardCombinationMode(), this);
  _models = RdKeyboardListVM::getCombinationsKeyButtonList();
  // _keys and _models share their indexes. The buttons start with empty options, which refresh()
  // fills in.
  for (const RdKeyboardKeyButtonModel& model : _models) {
    auto* key = new RdKeyboardKeyButtonWidget({}, this);
    key->setObjectName(u"rdCombinationsKey_"_s + QString::number(model.vkCode()));
    _keys << key;
  }
  // Comes last because refresh() and the place() it ends with use the switch, the label, the
  // models and the keys.
  refresh();
}

RdPortraitCombinationsKeyWidget::~RdPortraitCombinationsKeyWidget() = default;

// Turning the mode off also drops the chosen modifiers, so none stays selected behind disabled
// keys. The view model is updated before the notification, which reads the selection from it. Once
// the view model is gone, a toggle does nothing here.
void RdPortraitCombinationsKeyWidget::setModeEnabled(bool on) {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  vm->setIsCombinationsModeEnabled(on);
  if (!on) vm->setSelectedCombinationsKeys({});
  _notifyStateChanged();
  sendCustomKeyboardTrackEvent(u"电脑键盘_组合键模式"_s, on ? u"开启"_s : u"关闭"_s);
  refresh();
}

// Copies the view model's state into the switch and keys, and must be called after that state
// changes elsewhere. Without a view model the mode counts as off and no key is selected.
void RdPortraitCombinationsKeyWidget::refresh() {
  const auto vm = _viewModel.lock();
  const bool on = vm && vm->isCombinationsModeEnabled;
  if (_switch->options().enabled != on) {
    PexaSwitch::Options options = _switch->options();
    options.enabled = on;
    _switch->setOptions(std::move(options));
  }
  const PexaThemeExtension& theme = vn::kit::theme(this);
  QFont font = _label->font();
  font.setPixelSize(int(adaptedFontSize(this).value_or(14)));
  _label->setFont(font);
  _label->setStyleSheet(u"color: "_s + theme.text1.name(QColor::HexArgb) + u";"_s);
  for (int i = 0; i < _keys.size(); ++i) {
    const RdKeyboardKeyButtonModel& model = _models[i];
    bool selected = false;
    if (vm) {
      for (const auto& chosen : vm->selectedCombinationsKeys) {
        // Keys are matched with isSameLogicalModifierKey() rather than by equal codes, so a chosen
        // key can mark a button whose code differs.
        selected = selected || RdCustomKeyboardVM::isSameLogicalModifierKey(chosen.vkCode(), model.vkCode());
      }
    }
    RdKeyboardKeyButtonWidget::Options options;
    options.buttonModel = model;
    options.enabled = on;
    options.selectable = on;
    options.isSelected = selected;
    options.onPressed = [this, model] {
      if (_onKeyDown) _onKeyDown(model);
    };
    options.onReleased = [this, model] {
      if (_onKeyUp) _onKeyUp(model);
    };
    options.onSelectionChange = [this, model](bool select) { return _handleKeySelectionChanged(model, select); };
    options.fontSize = adaptedFontSize(this);
    options.selectedBackgroundColor = QColor::fromRgba(rd_keyboard_panel_look::kSelectedKeyColor);
    options.selectedForegroundColor = QColor(Qt::white);
    options.foregroundColor = theme.text1;
    options.enableLongPressRepeat = false;
    _keys[i]->setOptions(std::move(options));
  }
  // Key widths depend on the window's size, which can change without a resize of this row.
  place();
}

// The view model changes first, as _notifyStateChanged() reads the selection back from it. The
// result is true even when the view model is gone.
bool RdPortraitCombinationsKeyWidget::_handleKeySelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected) {
  if (const auto vm = _viewModel.lock()) vm->toggleSelectedCombinationsKey(key, selected);
  _notifyStateChanged();
  return true;
}

// Reports the complete current selection, not the change; the list is empty without a view model.
void RdPortraitCombinationsKeyWidget::_notifyStateChanged() {
  const auto vm = _viewModel.lock();
  if (_onStateChanged) _onStateChanged({vm ? vm->selectedCombinationsKeys : QList<RdKeyboardKeyButtonModel>()});
}

void RdPortraitCombinationsKeyWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// The keys are packed from the right edge leftwards, and the label gets what remains, with gaps of
// 14. With four keys of 55 in a row 344 wide, x ends at 124; beside a switch 40 wide the label
// starts at 54 and is 56 wide.
void RdPortraitCombinationsKeyWidget::place() {
  const QSize switchSize = _switch->sizeHint();
  _switch->setGeometry(0, (height() - switchSize.height()) / 2, switchSize.width(), switchSize.height());
  const int keyWidth = int(std::round(adaptedWidth(this, 55)));
  const int keyHeight = 38;
  int x = width();
  for (int i = int(_keys.size()) - 1; i >= 0; --i) {
    x -= keyWidth;
    _keys[i]->setGeometry(x, (height() - keyHeight) / 2, keyWidth, keyHeight);
  }
  const int labelLeft = switchSize.width() + 14;
  _label->setGeometry(labelLeft, 0, std::max(0, x - 14 - labelLeft), height());
}

RdPortraitKeyboardContentWidget::RdPortraitKeyboardContentWidget(
    std::shared_ptr<RemoteDesktopVM> viewModel, std::function<void(const CombinationKeyState&)> onStateChanged,
    RdKeyCallback onKeyDown, RdKeyCallback onKeyUp, bool enableLongPressRepeat, QWidget* parent)
    : QWidget(parent),
      _viewModel(viewModel),
      _onKeyDown(std::move(onKeyDown)),
      _onKeyUp(std::move(onKeyUp)),
      _enableLongPressRepeat(enableLongPressRepeat) {
  setObjectName(u"rdPortraitKeyboardContent"_s);
  // The key callbacks were already moved into the members, so copies of the members are passed on.
  // onStateChanged is not kept here and moves straight into the row.
  _modifierRow = new RdPortraitCombinationsKeyWidget(viewModel, std::move(onStateChanged), _onKeyDown, _onKeyUp, this);
  _pageView = new QWidget(this);
  _pageView->setObjectName(u"rdPortraitPages"_s);
  // Catches drags on the bare page area. The keys receive mouse events themselves, so they get the
  // same filter once they exist.
  _pageView->installEventFilter(this);
  // The platform is read once, to choose the page data; without a view model the Windows pages are
  // used.
  const SystemType platform = viewModel ? rdKeyboardPlatformOf(viewModel->host().get()) : SystemType::windows;
  for (const RdKeyboardPortraitVM::Page& rows : RdKeyboardPortraitVM::getPortraitCustomKeyboardData(platform)) {
    RdPortraitKeyboardFlexRowsWidget::Options options;
    options.rows = rows;
    options.rowMargin = QMargins(0, 2, 0, 2);
    options.keyBuilder = [this](QWidget* page, const RdKeyboardKeyButtonModel& key) { return _buildKeyButton(page, key); };
    auto* page = new RdPortraitKeyboardFlexRowsWidget(std::move(options), _pageView);
    page->setObjectName(u"rdPortraitPage"_s + QString::number(_pages.size()));
    _pages << page;
  }
  _indicator = new RdPageIndicatorWidget(int(_pages.size()), 0, this);
  // A drag that starts on a key still swipes the pages.
  for (QWidget* child : _pageView->findChildren<QWidget*>()) child->installEventFilter(this);
  place();
}

RdPortraitKeyboardContentWidget::~RdPortraitKeyboardContentWidget() = default;

// Runs inside the constructor, while the pages are being made, so the callbacks and the repeat
// flag must be set before that. The lambdas may hold this because the keys are descendants of this
// widget and are destroyed with it.
QWidget* RdPortraitKeyboardContentWidget::_buildKeyButton(QWidget* parent, const RdKeyboardKeyButtonModel& key) {
  RdKeyboardKeyButtonWidget::Options options;
  options.buttonModel = key;
  options.onPressed = [this, key] {
    if (_onKeyDown) _onKeyDown(key);
  };
  options.onReleased = [this, key] {
    if (_onKeyUp) _onKeyUp(key);
  };
  options.margin = QMargins(2, 2, 2, 2);
  options.fontSize = adaptedFontSize(this).value_or(12);
  options.enableLongPressRepeat = _enableLongPressRepeat;
  options.repeatDelayMs = 500;
  options.repeatIntervalMs = 50;
  return new RdKeyboardKeyButtonWidget(std::move(options), parent);
}

// The page keys keep the options they were built with, font size included.
void RdPortraitKeyboardContentWidget::refresh() { _modifierRow->refresh(); }

// Clamps to the existing pages: of three, 3 becomes 2 and -1 becomes 0, and with no pages the
// result is 0. Clearing the offset is what makes a short drag snap back, so this runs even when
// the page stays the same.
void RdPortraitKeyboardContentWidget::setCurrentPage(int page) {
  _currentPage = std::clamp(page, 0, std::max(0, int(_pages.size()) - 1));
  _swipeOffset = 0;
  _indicator->setPage(int(_pages.size()), _currentPage);
  place();
}

// The height comes from the view model, or is 0 once that is gone; the parts inside are fitted to
// the real height by place().
QSize RdPortraitKeyboardContentWidget::sizeHint() const {
  const auto vm = _viewModel.lock();
  return QSize(QWidget::sizeHint().width(), int(std::round(vm ? vm->customKeyboardKeysHeight() : 0)));
}

void RdPortraitKeyboardContentWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void RdPortraitKeyboardContentWidget::place() {
  const QRect area = rect().adjusted(8, 0, -8, 0);
  int y = 8;
  _modifierRow->setGeometry(area.left(), y, area.width(), RdPortraitCombinationsKeyWidget::kHeight);
  y += RdPortraitCombinationsKeyWidget::kHeight + 4;
  const QSize dots = _indicator->sizeHint();
  // Below the pages: the dots' row of 10 and a bottom gap of 8.
  const int pagesHeight = std::max(0, height() - y - 10 - 8);
  _pageView->setGeometry(area.left(), y, area.width(), pagesHeight);
  for (int i = 0; i < _pages.size(); ++i) {
    // Pages stand side by side and the view clips those outside it. At a width of 344, with page 1
    // current and a drag of -50, pages 0, 1 and 2 sit at -394, -50 and 294.
    _pages[i]->setGeometry(int(std::round((i - _currentPage) * area.width() + _swipeOffset)), 0, area.width(),
                           pagesHeight);
  }
  // The indicator's hint is 22 high, more than the row of 10, so centring starts it (10 - 22) / 2
  // = -6, that is 6 above the row.
  _indicator->setGeometry((width() - dots.width()) / 2, y + pagesHeight + (10 - dots.height()) / 2, dots.width(),
                          dots.height());
}

// Watches the mouse without consuming it: the base filter returns false, so a key under the drag
// still receives its press and release.
bool RdPortraitKeyboardContentWidget::eventFilter(QObject* watched, QEvent* event) {
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget != nullptr && (widget == _pageView || _pageView->isAncestorOf(widget))) {
    // Valid only for mouse events, so it is read solely inside the branches that have checked the
    // type.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
      // Global positions are used because the pages move under the pointer during the drag, which
      // would shift local ones.
      _swipeStart = mouse->globalPosition();
    } else if (event->type() == QEvent::MouseMove && _swipeStart) {
      _swipeOffset = mouse->globalPosition().x() - _swipeStart->x();
      place();
    } else if (event->type() == QEvent::MouseButtonRelease && _swipeStart) {
      const double moved = mouse->globalPosition().x() - _swipeStart->x();
      // A release that a key ignores travels on to its parents and passes this filter again; with
      // the start cleared it cannot turn a second page.
      _swipeStart.reset();
      const double needed = _pageView->width() * kSwipeShare;
      // With a view 344 wide the limit is 86: a drag of -90 goes to the next page, 90 to the
      // previous one, and 50 returns to the current page.
      setCurrentPage(moved <= -needed ? _currentPage + 1 : moved >= needed ? _currentPage - 1 : _currentPage);
    }
  }
  return QWidget::eventFilter(watched, event);
}

RdPortraitKeyboardWidget::RdPortraitKeyboardWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                   std::function<void(const CombinationKeyState&)> onStateChanged,
                                                   RdKeyCallback onKeyDown, RdKeyCallback onKeyUp,
                                                   RdKeyboardInputMode inputMode, bool enableLongPressRepeat,
                                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"rdPortraitKeyboard"_s);
  Q_UNUSED(inputMode)
  _content = new RdPortraitKeyboardContentWidget(std::move(viewModel), std::move(onStateChanged), std::move(onKeyDown),
                                                 std::move(onKeyUp), enableLongPressRepeat, this);
}

RdPortraitKeyboardWidget::~RdPortraitKeyboardWidget() = default;

void RdPortraitKeyboardWidget::refresh() { _content->refresh(); }

// No layout is installed, so the content's hint has to be passed on by hand.
QSize RdPortraitKeyboardWidget::sizeHint() const { return _content->sizeHint(); }

void RdPortraitKeyboardWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // This is what sizes the content, and its own resize then places the row, pages and dots.
  _content->setGeometry(rect());
}
