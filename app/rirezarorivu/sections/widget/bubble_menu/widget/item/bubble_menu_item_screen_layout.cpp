/*
 * Draws a small scaled map of displays with the hovered one highlighted, and a labelled row with a
 * split-screen switch. The map widget holds no data: at each paint it asks its owner for the boxes
 * and the hovered index. That index comes from a notifier shared through the model, and a change
 * there repaints the map without rebuilding anything. New inputs, or a flip of the switch, replace
 * the whole content widget, so pointers to inner widgets such as the map or the switch do not
 * survive a rebuild.
 */
#include "bubble_menu_item_screen_layout.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app_localizations.h"
#include "bubble_ink_cell_p.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "model/desktop/r_desktop_property.h"
#include "switch/pexa_switch.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kLayoutBlue = QColor::fromRgba(0xFF3773F5);

// Paints the owner's boxes. The owner is a raw pointer, which works because the map sits inside
// the owner's own content widget and is destroyed with it.
class ScreenLayoutMap final : public QWidget {
 public:
  ScreenLayoutMap(const BubbleMenuItemScreenLayout* owner, QWidget* parent) : QWidget(parent), _owner(owner) {
    setObjectName(u"bubbleScreenLayoutMap"_s);
    setFixedSize(int(BubbleMenuItemScreenLayout::kMapWidth), int(BubbleMenuItemScreenLayout::kMapHeight));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = vn::kit::theme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> boxes = _owner->boxes();
    const std::optional<int> hovered = _owner->hoveredIndex();
    QFont f = font();
    f.setPixelSize(12);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
      // The hovered value is a position in the display list; one outside the list highlights
      // nothing.
      const bool on = hovered && *hovered == i;
      p.setPen(QPen(on ? kLayoutBlue : theme.border2, 1));
      p.setBrush(on ? kLayoutBlue : theme.fill4);
      p.drawRoundedRect(boxes[i].adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
      f.setBold(on);
      p.setFont(f);
      p.setPen(on ? QColor(Qt::white) : theme.text2);
      p.drawText(boxes[i], Qt::AlignCenter, QString::number(i + 1));
    }
  }

 private:
  const BubbleMenuItemScreenLayout* _owner;
};

}  // namespace

// ---- screen layout ----

BubbleMenuItemScreenLayout::BubbleMenuItemScreenLayout(std::shared_ptr<BubbleMenuItemModel> model, QWidget* parent)
    : QWidget(parent), _model(std::move(model)) {
  setObjectName(u"bubbleMenuItemScreenLayout"_s);
  // Has to exist before rebuild(), which adds its content through layout().
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  listen(_model ? _model->hoveredValueNotifier : nullptr);
  rebuild();
}

// The notifier is shared and may outlive this widget. Disconnecting here stops its signal before
// the members that the slot uses are destroyed.
BubbleMenuItemScreenLayout::~BubbleMenuItemScreenLayout() { disconnect(_connection); }

void BubbleMenuItemScreenLayout::setModel(std::shared_ptr<BubbleMenuItemModel> model) {
  _model = std::move(model);
  const std::shared_ptr<BubbleHoveredValueNotifier> notifier = _model ? _model->hoveredValueNotifier : nullptr;
  // With the same notifier the connection and the hovered index are kept; the content is rebuilt
  // either way, since displays and title may differ.
  if (notifier != _notifier) listen(notifier);
  rebuild();
}

// Drops the old connection first so that two notifiers never drive one map, then takes over the
// current value, because a hover that began earlier sends no new signal. Holding the shared_ptr
// keeps the sender alive. A null notifier clears the highlight.
void BubbleMenuItemScreenLayout::listen(const std::shared_ptr<BubbleHoveredValueNotifier>& notifier) {
  disconnect(_connection);
  _notifier = notifier;
  _hoveredIndex = _notifier ? _notifier->value() : std::nullopt;
  if (_notifier) {
    _connection = connect(_notifier.get(), &BubbleHoveredValueNotifier::changed, this, [this] { _onHoverChanged(); });
  }
}

void BubbleMenuItemScreenLayout::_onHoverChanged() {
  _hoveredIndex = _notifier ? _notifier->value() : std::nullopt;
  if (_map) _map->update();
}

// Fits the bounding box of the displays into the map at one common scale and centres it. Two 1920
// x 1080 displays side by side span 3840 x 1080, so the scale is 200 / 3840 * 0.9 = 0.046875, and
// the boxes are 90 x 50.6 at x 10 and x 100, both at y 34.7.
QList<QRectF> BubbleMenuItemScreenLayout::boxes(const QList<RDisplayDetail>& displays) {
  if (displays.isEmpty()) return {};
  int minX = std::numeric_limits<int>::max();
  int minY = std::numeric_limits<int>::max();
  int maxX = std::numeric_limits<int>::min();
  int maxY = std::numeric_limits<int>::min();
  for (const RDisplayDetail& d : displays) {
    minX = std::min(minX, d.x);
    minY = std::min(minY, d.y);
    maxX = std::max(maxX, d.x + d.width);
    maxY = std::max(maxY, d.y + d.height);
  }
  // Widened to double before subtracting, so far apart coordinates cannot overflow the int
  // difference.
  const double w = double(maxX) - minX;
  const double h = double(maxY) - minY;
  // Guards the divisions below; the empty result makes rebuild() collapse the widget.
  if (w <= 0 || h <= 0) return {};
  const double s = std::min(kMapWidth / w, kMapHeight / h) * 0.9;
  const double offsetX = (kMapWidth - w * s) / 2;
  const double offsetY = (kMapHeight - h * s) / 2;
  QList<QRectF> result;
  for (const RDisplayDetail& d : displays) {
    // Subtracting the minimum brings displays at negative positions into the map. Every display
    // gets a box, even one without area, so box and list indexes match.
    result.append(QRectF((d.x - minX) * s + offsetX, (d.y - minY) * s + offsetY, d.width * s, d.height * s));
  }
  return result;
}

QList<QRectF> BubbleMenuItemScreenLayout::boxes() const {
  if (!_model || !_model->screenDetails) return {};
  return boxes(*_model->screenDetails);
}

void BubbleMenuItemScreenLayout::rebuild() {
  if (_content) {
    // Deletion waits for the event loop, so the old content is hidden now to keep it from showing
    // beside the new one.
    _content->hide();
    _content->deleteLater();
  }
  _content = nullptr;
  _map = nullptr;
  if (boxes().isEmpty()) {
    // Nothing to draw: an empty box.
    setFixedSize(0, 0);
    return;
  }
  // Undoes the fixed 0 x 0 size that an earlier empty rebuild may have left. The width of 232 is
  // the 200 wide map plus 16 on each side.
  setFixedWidth(kWidth);
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  _content = new QWidget(this);
  auto* v = new QVBoxLayout(_content);
  v->setContentsMargins(16, 12, 16, 12);
  v->setSpacing(0);
  v->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  v->addWidget(bubbleKindText(_model->titleDisplay(getLocalizations(this)).value_or(QString()), 12,
                              vn::kit::theme(this).text3, _content));
  v->addSpacing(12);
  _map = new ScreenLayoutMap(this, _content);
  v->addWidget(_map);
  layout()->addWidget(_content);
}

// ---- split-screen switch ----

BubbleMenuItemSplitScreenSwitch::BubbleMenuItemSplitScreenSwitch(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemSplitScreenSwitch"_s);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

BubbleMenuItemSplitScreenSwitch::~BubbleMenuItemSplitScreenSwitch() = default;

// A value that is not a bool reads as off, even one that could be converted, such as a number.
bool BubbleMenuItemSplitScreenSwitch::_currentValue() const {
  return _options.model && _options.model->value.typeId() == QMetaType::Bool && _options.model->value.toBool();
}

bool BubbleMenuItemSplitScreenSwitch::_isSwitchOff() const { return _options.model && _options.model->disabled; }

void BubbleMenuItemSplitScreenSwitch::rebuild() {
  if (_content) {
    _content->hide();
    _content->deleteLater();
  }
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const AppLocalizations& l10n = getLocalizations(this);
  _content = new QWidget(this);
  auto* h = new QHBoxLayout(_content);
  h->setContentsMargins(8, 0, 8, 4);
  h->setSpacing(0);
  h->addWidget(bubbleKindText(_options.model ? _options.model->titleDisplay(l10n).value_or(QString()) : QString(), 12,
                              theme.text3, _content));
  h->addStretch(1);
  _label = bubbleKindText(l10n.rdMenuSplit(), 14, _options.isPcMenu ? theme.text1 : QColor::fromRgba(0xFF7C7D80),
                          _content);
  _label->setObjectName(u"bubbleSplitLabel"_s);
  h->addWidget(_label);
  h->addSpacing(8);
  const bool off = _isSwitchOff();
  const QColor track = off ? theme.fill2 : theme.fill4;
  PexaSwitch::Options o;
  o.enabled = _currentValue();
  o.canToggle = !off;
  // Both off colours are the same, so the track depends on the disabled state alone.
  o.inactiveColor = track;
  o.disabledInactiveColor = track;
  o.sizeType = PexaSwitchSizeType::small;
  // Runs from inside the switch that rebuild() replaces, which is why rebuild() uses
  // deleteLater(). The value is stored first because rebuild() reads it back for the new switch,
  // and the callback is copied and called last, once the row shows the new state.
  o.onChanged = [this](bool v) {
    if (!_options.model) return;
    _options.model->value = v;
    const std::function<void(bool)> changed = _options.onChanged;
    rebuild();
    if (changed) changed(v);
  };
  _switch = new PexaSwitch(o, _content);
  _switch->setObjectName(u"bubbleSplitSwitch"_s);
  h->addWidget(_switch);
  layout()->addWidget(_content);
}
