/*
 * Shows the desktop keyboard as a grid of key button children and positions them by weight. The
 * constructor picks the face direction, then buildKeys() makes the buttons and place() turns the
 * row and key shares into pixel boxes. Later changes come in through setOptions(), which either
 * feeds the existing buttons or replaces them, and a resize only runs place() again. The rows in
 * _options and the buttons in _keys run in parallel, row by row and slot by slot, with a null
 * pointer standing for a gap.
 */
#include "rd_landscape_keyboard_widget.h"

#include <cmath>

#include "rd_keyboard_key_button_widget.h"
#include "rd_portrait_keyboard_flex_rows_widget.h"
#include "rd_soft_keyboard_sizing.h"

using namespace Qt::Literals::StringLiterals;

QString rdKeyboardInputModeText(RdKeyboardInputMode mode) {
  return mode == RdKeyboardInputMode::keyPress ? u"RdKeyboardInputMode.keyPress"_s
                                               : u"RdKeyboardInputMode.shortcutSelection"_s;
}

// Each share is rounded by itself, so the sum may miss 1000: three equal rows give 333 each, 999
// in all. That does no harm, because spans() divides by the actual sum.
QList<int> RdLandscapeKeyboardWidget::rowShares(const QList<RdKeyboardRowModel>& rows) {
  double total = 0;
  for (const auto& row : rows) total += row.height.value_or(1);
  QList<int> shares;
  for (const auto& row : rows) shares << (total > 0 ? int(std::round(row.height.value_or(1) / total * 1000)) : 1000);
  return shares;
}

// Gaps get an entry too, so the indexes match row.keys and _keys. A gap stays 0 even when no key
// in the row has a width.
QList<int> RdLandscapeKeyboardWidget::keyShares(const RdKeyboardRowModel& row) {
  double total = 0;
  for (const auto& key : row.keys) total += key ? key->width().value_or(0) : 0;
  QList<int> shares;
  for (const auto& key : row.keys) {
    if (!key) {
      shares << 0;
      continue;
    }
    shares << (total > 0 ? int(std::round(key->width().value_or(0) / total * 1000)) : 1000);
  }
  return shares;
}

// A window 1133 wide over 300 of keys gives about 3.78 and lays faces side by side; over 400 it
// gives about 2.83 and stacks them. The first check also keeps the division away from zero.
KeyboardLayoutDirection RdLandscapeKeyboardWidget::directionFor(double windowWidth, double keysHeight) {
  if (keysHeight <= 0) return KeyboardLayoutDirection::horizontal;
  return windowWidth / keysHeight > rd_soft_keyboard_sizing::kWideRatio ? KeyboardLayoutDirection::horizontal
                                                                         : KeyboardLayoutDirection::vertical;
}

RdLandscapeKeyboardWidget::RdLandscapeKeyboardWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"rdLandscapeKeyboard"_s);
  _direction = directionFor(_options.windowWidth, _options.keysHeight);
  buildKeys();
}

RdLandscapeKeyboardWidget::~RdLandscapeKeyboardWidget() = default;

// The row count alone decides between rebuilding and reusing. With the same count the buttons stay
// and take the new models slot by slot, so keys and gaps must keep their places within a row.
void RdLandscapeKeyboardWidget::setOptions(Options options) {
  const bool sameRows = options.rows.size() == _options.rows.size();
  _options = std::move(options);
  _direction = directionFor(_options.windowWidth, _options.keysHeight);
  if (!sameRows) {
    for (const auto& row : _keys) qDeleteAll(row);
    _keys.clear();
    buildKeys();
    return;
  }
  refreshKeys();
  // The hint follows keysHeight, so a layout has to hear of the change. place() still runs by
  // hand, as new paddings or margins need not bring a resize.
  updateGeometry();
  place();
}

QSize RdLandscapeKeyboardWidget::sizeHint() const { return QSize(QWidget::sizeHint().width(), int(std::round(_options.keysHeight))); }

void RdLandscapeKeyboardWidget::rebuildKey(RdKeyboardKeyButtonWidget* widget, const RdKeyboardKeyButtonModel& key) {
  const RdKeyFlags flags = _options.keyFlags ? _options.keyFlags(key) : RdKeyFlags{};
  const int side = _options.largeScreen ? 4 : 2;
  RdKeyboardKeyButtonWidget::Options options;
  options.buttonModel = key;
  options.enabled = flags.enabled;
  options.selectable = flags.selectable;
  options.isSelected = flags.isSelected;
  // The callbacks copy the key but look up the handler in _options when they fire, so a handler
  // replaced by setOptions() takes effect at once.
  options.onPressed = [this, key] {
    if (_options.onKeyDown) _options.onKeyDown(key);
  };
  options.onReleased = [this, key] {
    if (_options.onKeyUp) _options.onKeyUp(key);
  };
  options.onSelectionChange = [this, key](bool selected) {
    return _options.onSelectionChanged ? _options.onSelectionChanged(key, selected) : false;
  };
  options.margin = QMargins(side, 0, side, 0);
  options.layoutDirection = _direction;
  options.fontSize = _options.largeScreen ? 16 : 14;
  options.selectedBackgroundColor = _options.selectedBackgroundColor;
  options.backgroundColor = _options.backgroundColor;
  options.selectedForegroundColor = _options.selectedForegroundColor;
  options.foregroundColor = _options.foregroundColor;
  options.enableLongPressRepeat = _options.enableLongPressRepeat;
  options.repeatDelayMs = 500;
  options.repeatIntervalMs = 50;
  widget->setOptions(std::move(options));
}

// Appends to _keys, which must therefore be empty on entry.
void RdLandscapeKeyboardWidget::buildKeys() {
  for (const RdKeyboardRowModel& row : _options.rows) {
    QList<RdKeyboardKeyButtonWidget*> widgets;
    for (const auto& key : row.keys) {
      if (!key) {
        widgets << nullptr;
        continue;
      }
      auto* widget = new RdKeyboardKeyButtonWidget({}, this);
      rebuildKey(widget, *key);
      // Qt does not show a child added to an already visible parent by itself, which is the case
      // on a rebuild.
      widget->show();
      widgets << widget;
    }
    _keys << widgets;
  }
  place();
}

void RdLandscapeKeyboardWidget::refreshKeys() {
  for (int r = 0; r < _keys.size(); ++r) {
    for (int k = 0; k < _keys[r].size(); ++k) {
      if (_keys[r][k] && _options.rows[r].keys.value(k)) rebuildKey(_keys[r][k], *_options.rows[r].keys[k]);
    }
  }
}

void RdLandscapeKeyboardWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// On a small screen 820 wide, keys weighing 1, 1 and 2 share 800 from x 10 and become 200, 200 and
// 400 wide.
void RdLandscapeKeyboardWidget::place() {
  const int side = _options.largeScreen ? 12 : 10;
  const int rowMargin = _options.largeScreen ? 4 : 2;
  const int top = int(std::round(_options.topPadding));
  const int bottom = int(std::round(_options.bottomPadding));
  const QRect area = rect().adjusted(side, top, -side, -bottom);
  const QList<std::pair<int, int>> rowSpans =
      RdPortraitKeyboardFlexRowsWidget::spans(area.top(), area.height(), rowShares(_options.rows));
  for (int r = 0; r < _keys.size() && r < rowSpans.size(); ++r) {
    const QRect rowBox(area.left(), rowSpans[r].first + rowMargin, area.width(), rowSpans[r].second - 2 * rowMargin);
    const QList<std::pair<int, int>> keySpans =
        RdPortraitKeyboardFlexRowsWidget::spans(rowBox.left(), rowBox.width(), keyShares(_options.rows[r]));
    for (int k = 0; k < _keys[r].size(); ++k) {
      if (_keys[r][k] == nullptr) continue;
      // A row span of 3 less two margins of 2 would be -1 high; such sizes become 0.
      _keys[r][k]->setGeometry(keySpans[k].first, rowBox.top(), qMax(0, keySpans[k].second), qMax(0, rowBox.height()));
    }
  }
}
