/*
 * Wraps one key face in a tappable item and turns the item's taps and selection changes into the
 * owner's callbacks. itemOptions() translates the key's options for the item, and refreshFace()
 * recomputes what the face draws. The two run together through rebuild(), which follows new
 * options, a new parent or a new theme. A key that is not selectable reports a press and a
 * release; a selectable one reports selection changes instead. The repeat controller is shared by
 * press(), release() and the destructor.
 */
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_look.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include "kit/kit_theme.h"
#include "long_press_repeat_controller.h"
#include "rd_keyboard_display_content_widget.h"
#include "rd_keyboard_host_scope.h"
#include "rd_tappable_item_widget.h"

RdKeyboardKeyButtonWidget::RdKeyboardKeyButtonWidget(Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _isSelected(_options.isSelected),
      _longPressRepeatController(
          std::make_unique<LongPressRepeatController>(_options.repeatDelayMs, _options.repeatIntervalMs)) {
  // The item's childBuilder draws on _face, so the face must exist before the item is made.
  _face = new RdKeyboardDisplayContentWidget({});
  // Built with its look at once: only later changes animate.
  _item = new RdTappableItemWidget(itemOptions(), _face, this);
  refreshFace();
}

RdKeyboardKeyButtonWidget::~RdKeyboardKeyButtonWidget() { _longPressRepeatController->cancel(); }

void RdKeyboardKeyButtonWidget::setOptions(Options options) {
  // Compared with the owner's previous value, not with _isSelected: if the options said false and
  // a tap made the key selected, a rebuild that still says false does not by itself reset
  // _isSelected here.
  const bool selectedChanged = options.isSelected != _options.isSelected;
  _options = std::move(options);
  if (selectedChanged) _isSelected = _options.isSelected;
  rebuild();
}

bool RdKeyboardKeyButtonWidget::isRepeating() const { return _longPressRepeatController->isRunning(); }

void RdKeyboardKeyButtonWidget::press() {
  if (_options.enableLongPressRepeat && _options.onPressed) {
    _longPressRepeatController->start(_options.onPressed);
    return;
  }
  if (_options.onPressed) {
    // A copy is called because the handler may replace the options or destroy the key, which would
    // otherwise destroy the function while it runs. release() does the same.
    const std::function<void()> onPressed = _options.onPressed;
    onPressed();
  }
}

void RdKeyboardKeyButtonWidget::release() {
  // Cancelled before the owner hears of the release, so its handler already finds the repeat
  // stopped.
  _longPressRepeatController->cancel();
  if (_options.onReleased) {
    const std::function<void()> onReleased = _options.onReleased;
    onReleased();
  }
}

// The callbacks capture this key and write _isSelected, so the face follows the item's state. A
// disabled key takes the theme's fill even when the owner gave a background colour.
RdTappableItemWidget::Options RdKeyboardKeyButtonWidget::itemOptions() {
  RdTappableItemWidget::Options item{
      .enabled = _options.enabled,
      .childBuilder =
          [this](bool selected) {
            _isSelected = selected;
            refreshFace();
          },
      .selectable = _options.selectable,
      .selected = _options.isSelected,
      .onSelectionChanging = _options.onSelectionChange,
      .onSelectedChanged =
          [this](bool selected) {
            _isSelected = selected;
            refreshFace();
          },
      .margin = _options.margin.value_or(QMargins(2, 4, 2, 4)),
      .borderRadius = 8,
      .backgroundColor = _options.enabled ? _options.backgroundColor.value_or(rd_keyboard_look::whiteAt40()) : vn::kit::theme(this).fill3,
      .selectedBackgroundColor = _options.selectedBackgroundColor.value_or(rd_keyboard_look::whiteAt40()),
      .pressedColor = QColor::fromRgba(kPressedColor),
  };
  // Without these handlers a selectable key runs neither onPressed nor onReleased, and starts no
  // repeat.
  if (!_options.selectable) {
    item.onTapDown = [this] { press(); };
    item.onTapUp = [this] { release(); };
  }
  return item;
}

void RdKeyboardKeyButtonWidget::rebuild() {
  // Applying options to the item can reach owner code through its callbacks. The pointer turns
  // null if the key is destroyed meanwhile, and the refresh is then skipped.
  const QPointer<RdKeyboardKeyButtonWidget> self(this);
  _item->setOptions(itemOptions());
  if (self) refreshFace();
}

void RdKeyboardKeyButtonWidget::refreshFace() {
  // Looked up again on each refresh, since the nearest host scope depends on where the key sits
  // now.
  const SystemType platform = RdKeyboardHostScope::platformOf(this);
  _face->setOptions({.content = _options.buttonModel.getDisplayContent(this, platform, _isSelected),
                     .selectable = _options.selectable,
                     .enabled = _options.enabled,
                     .isSelected = _isSelected,
                     .fontSize = _options.fontSize,
                     .selectedColor = _options.selectedForegroundColor,
                     .color = _options.foregroundColor,
                     .layoutDirection = _options.layoutDirection,
                     .iconRotation = _options.buttonModel.iconRotation()});
}

QSize RdKeyboardKeyButtonWidget::sizeHint() const { return _item->sizeHint(); }

void RdKeyboardKeyButtonWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The item is in no layout, so it has to be fitted to the key by hand.
  _item->setGeometry(rect());
}

bool RdKeyboardKeyButtonWidget::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    // A new place may have another host scope, a new theme another disabled fill and icon.
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::Polish:
      // Such events can arrive while the constructor has not set _item yet.
      if (_item != nullptr) rebuild();
      break;
    default:
      break;
  }
  return handled;
}
