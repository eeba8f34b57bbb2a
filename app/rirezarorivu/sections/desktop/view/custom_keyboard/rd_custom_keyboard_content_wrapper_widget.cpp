/*
 * Paints the keyboard area and fills it with the content that the view model's keyboard type calls
 * for. refresh() drives it: the view model recomputes its heights for the window, then the content
 * is rebuilt if the type differs from the one last built, or else brought up to date in place, and
 * last the area fixes its own height. Key events and selection changes travel back to the view
 * model through the two handlers.
 */
#include "rd_custom_keyboard_content_wrapper_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_custom_keyboard_vm.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_landscape_vm.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_panel_hooks.h"
#include "rd_keyboard_panel_look.h"
#include "rd_landscape_keyboard_widget.h"
#include "rd_portrait_keyboard_widget.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;
namespace look = rd_keyboard_panel_look;

namespace {

constexpr double kTopRadius = 30;

QPainterPath topRoundedPath(const QRectF& box) {
  QPainterPath path;
  // Capping the radius at half the shorter side keeps the two arcs from overlapping: a box of 400
  // x 40 gets 20, one of 400 x 260 keeps 30.
  const double r = std::min(kTopRadius, std::min(box.width(), box.height()) / 2);
  path.moveTo(box.left(), box.bottom());
  path.lineTo(box.left(), box.top() + r);
  // Qt measures angles counter-clockwise from three o'clock, so starting at 180 with a sweep of
  // -90 runs clockwise from the left edge to the top.
  path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
  path.lineTo(box.right() - r, box.top());
  path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
  path.lineTo(box.right(), box.bottom());
  path.closeSubpath();
  return path;
}

// The per-key flags of the landscape keyboard in key-press mode.
RdKeyFlags keyPressFlags(const RemoteDesktopVM& vm, const RdKeyboardKeyButtonModel& key) {
  // Collected on the first call and reused afterwards, so asking for a key's flags doesn't build
  // the modifier list again.
  static const QList<qint64> modifierCodes = [] {
    QList<qint64> codes;
    for (const auto& modifier : RdKeyboardListVM::getCombinationsKeyButtonList(true)) codes << modifier.vkCode();
    return codes;
  }();
  const bool combinationKey = vm.isCombinationsModeEnabled && modifierCodes.contains(key.vkCode());
  RdKeyFlags flags;
  flags.selectable = combinationKey;
  flags.isSelected = combinationKey && vm.isSelectedCombinationsKey(key);
  if (combinationKey) {
    // A modifier is disabled while its counterpart from the other side is among the chosen keys,
    // which keeps the two from being chosen together. A key for which otherSideOf() gives nothing
    // is left as it is.
    const std::optional<qint64> other = RdCustomKeyboardVM::otherSideOf(key.vkCode());
    for (const auto& chosen : vm.selectedCombinationsKeys) {
      if (other && chosen.vkCode() == *other) flags.enabled = false;
    }
  }
  return flags;
}

}  // namespace

RdCustomKeyboardContentWrapperWidget::RdCustomKeyboardContentWrapperWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                                           bool isPortrait, bool isLargeScreen,
                                                                           QWidget* parent)
    : QWidget(parent),
      _viewModel(viewModel),
      _isPortrait(isPortrait),
      _isLargeScreen(isLargeScreen),
      _backdrop(new RdBackdropCache(this)) {
  setObjectName(u"rdCustomKeyboardArea"_s);
  // Builds the first content at once: _builtFor is still empty and so differs from whatever type
  // the view model holds.
  refresh();
}

RdCustomKeyboardContentWrapperWidget::~RdCustomKeyboardContentWrapperWidget() = default;

// Null when there is no content or it is of another kind; refresh() uses this and
// portraitKeyboard() to find out which keyboard it has to update.
RdLandscapeKeyboardWidget* RdCustomKeyboardContentWrapperWidget::landscapeKeyboard() const {
  return qobject_cast<RdLandscapeKeyboardWidget*>(_content.data());
}

RdPortraitKeyboardWidget* RdCustomKeyboardContentWrapperWidget::portraitKeyboard() const {
  return qobject_cast<RdPortraitKeyboardWidget*>(_content.data());
}

void RdCustomKeyboardContentWrapperWidget::setBlurEnabled(bool on) {
  _blurEnabled = on;
  update();
}

QSize RdCustomKeyboardContentWrapperWidget::sizeHint() const {
  const auto vm = _viewModel.lock();
  return QSize(QWidget::sizeHint().width(), int(std::round(vm ? vm->customKeyboardTotalHeight() : 0)));
}

void RdCustomKeyboardContentWrapperWidget::refresh() {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  const QWidget* window = this->window();
  // Has to run before anything else here, because buildContent(), the options below and the fixed
  // height read their heights from the view model afterwards. A later change of the window's size
  // counts only from the next refresh().
  vm->calculateAndUpdateCustomKeyboardHeight(QSizeF(window->size()));
  if (_builtFor != vm->keyboardType) {
    buildContent();
  } else if (auto* landscape = landscapeKeyboard()) {
    // Starting from a copy of the current options keeps the rows, callbacks and input mode set in
    // buildContent(); only the sizes and the theme's text colour are replaced.
    RdLandscapeKeyboardWidget::Options options = landscape->options();
    options.keysHeight = vm->customKeyboardKeysHeight();
    options.topPadding = vm->customKeyboardTopPadding();
    options.bottomPadding = vm->customKeyboardBottomPadding();
    options.windowWidth = window->width();
    options.foregroundColor = vn::kit::theme(this).text1;
    landscape->setOptions(std::move(options));
  } else if (auto* portrait = portraitKeyboard()) {
    portrait->refresh();
  }
  setFixedHeight(int(std::round(vm->customKeyboardTotalHeight())));
  updateGeometry();
  update();
}

// Replaces the content with one for the current keyboard type. refresh() calls it while holding a
// view model it has already checked, so the lock here can't come back empty.
void RdCustomKeyboardContentWrapperWidget::buildContent() {
  const auto vm = _viewModel.lock();
  if (_content) {
    // deleteLater() keeps the old content alive until control is back in the event loop, so a call
    // that began inside it can still return. Hiding it first keeps it from showing beside the new
    // content in the meantime.
    _content->hide();
    _content->deleteLater();
  }
  // Recorded even when no content comes of it, so refresh() builds again only once the type
  // changes.
  _builtFor = vm->keyboardType;
  if (vm->keyboardType == KeyboardModeType::desktop) {
    if (_isPortrait) {
      _content = new RdPortraitKeyboardWidget(
          vm, [](const CombinationKeyState&) {},
          [this](const RdKeyboardKeyButtonModel& key) { _handleKeyButtonEvent(key, false); },
          [this](const RdKeyboardKeyButtonModel& key) { _handleKeyButtonEvent(key, true); },
          RdKeyboardInputMode::keyPress, true, this);
    } else {
      const SystemType platform = rdKeyboardPlatformOf(vm->host().get());
      // The keyFlags callback captures this one, so the keyboard's options don't keep the view
      // model alive; once it is gone, keys get default flags.
      std::weak_ptr<RemoteDesktopVM> weak = vm;
      RdLandscapeKeyboardWidget::Options options;
      options.largeScreen = _isLargeScreen;
      options.onKeyDown = [this](const RdKeyboardKeyButtonModel& key) { _handleKeyButtonEvent(key, false); };
      options.onKeyUp = [this](const RdKeyboardKeyButtonModel& key) { _handleKeyButtonEvent(key, true); };
      // The second argument is false on macOS even for a large screen, although largeScreen above
      // still says true.
      options.rows = RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(
          platform, _isLargeScreen && platform != SystemType::macos);
      options.inputMode = RdKeyboardInputMode::keyPress;
      options.selectedBackgroundColor = QColor::fromRgba(look::kSelectedKeyColor);
      options.selectedForegroundColor = QColor(Qt::white);
      options.foregroundColor = vn::kit::theme(this).text1;
      options.enableLongPressRepeat = true;
      options.onSelectionChanged = [this](const RdKeyboardKeyButtonModel& key, bool selected) {
        return _handleSelectionChanged(key, selected);
      };
      options.keyFlags = [weak](const RdKeyboardKeyButtonModel& key) {
        const auto model = weak.lock();
        return model ? keyPressFlags(*model, key) : RdKeyFlags{};
      };
      options.keysHeight = vm->customKeyboardKeysHeight();
      options.topPadding = vm->customKeyboardTopPadding();
      options.bottomPadding = vm->customKeyboardBottomPadding();
      options.windowWidth = window()->width();
      _content = new RdLandscapeKeyboardWidget(std::move(options), this);
    }
  } else if (vm->keyboardType == KeyboardModeType::shortcut) {
    // The shortcut list comes from a registered hook; with none set the area stays empty.
    const auto& build = RdKeyboardPanelHooks::instance().shortcutList;
    _content = build ? build(this, vm) : nullptr;
  } else {
    _content = nullptr;
  }
  if (_content) {
    // Changing a widget's parent hides it, and a child added to a visible parent starts out
    // hidden, so show() has to come after this.
    _content->setParent(this);
    _content->show();
  }
  // The null event means "lay out only": the area's own size may stay the same, in which case no
  // resize event would come to give the new content its geometry.
  resizeEvent(nullptr);
}

void RdCustomKeyboardContentWrapperWidget::_handleKeyButtonEvent(const RdKeyboardKeyButtonModel& key, bool isUp) {
  // The disposed flag is checked besides the lock, since others may still hold a view model that
  // has been disposed.
  if (const auto vm = _viewModel.lock(); vm && !vm->isDisposed) vm->handleCombinationKeyEvent(key, isUp);
}

bool RdCustomKeyboardContentWrapperWidget::_handleSelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected) {
  const auto vm = _viewModel.lock();
  return vm ? vm->handleCombinationSelectionChanged(key, selected) : false;
}

QList<RdKeyboardKeyButtonModel> RdCustomKeyboardContentWrapperWidget::_pressedCombinationKeyVkCodes() const {
  const auto vm = _viewModel.lock();
  return vm ? vm->selectedCombinationsKeys : QList<RdKeyboardKeyButtonModel>();
}

void RdCustomKeyboardContentWrapperWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = topRoundedPath(QRectF(rect()));
  // Goes first so that the tint layers lie over it in list order; both use the same shape and so
  // end at the same rounded edge.
  if (_blurEnabled) _backdrop->paint(painter, rect(), shape, 10);
  for (const QColor& layer : look::backgroundColors(vn::kit::isDark(this))) painter.fillPath(shape, layer);
}

void RdCustomKeyboardContentWrapperWidget::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  // The keyboards lay their own paddings out inside the whole area.
  if (_content) _content->setGeometry(rect());
}
