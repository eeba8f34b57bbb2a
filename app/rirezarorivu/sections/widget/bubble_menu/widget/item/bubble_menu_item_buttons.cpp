/*
 * Builds three menu widgets: a grid of action buttons, a right-aligned wrap of text buttons, and a
 * toggle row that folds a group of child rows. Each creates its children once, in the constructor,
 * from an Options value; taps run through lambdas into the widget's own toggle method, which then
 * calls the callbacks in Options. Both button widgets leave out null and hidden models while
 * building. The grid shares the tooltip controller with the rest of the app, so it remembers a
 * generation number to recognise its own tooltip. The folding widget writes its open state back
 * into the model.
 */
#include "bubble_menu_item_buttons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "bubble_ink_cell_p.h"
#include "delayed_hover_widget.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_bubble_timer_text.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kRunningGreen = QColor::fromRgba(0xFF00B42A);

// A chevron drawn up or down, the expander's arrow.
class BubbleChevron final : public QWidget {
 public:
  BubbleChevron(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    // Lets clicks fall through to the toggle row underneath, which is what handles the tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Plain fields that trigger no repaint: whoever changes them calls update() afterwards, as
  // refresh() does.
  bool up = false;
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const double w = width();
    const double h = height();
    QPainterPath path;
    // At size 12 the upward arrow runs through (2.4, 7.8), (6, 4.2) and (9.6, 7.8); the downward
    // one swaps the two heights.
    if (up) {
      path.moveTo(w * 0.2, h * 0.65);
      path.lineTo(w * 0.5, h * 0.35);
      path.lineTo(w * 0.8, h * 0.65);
    } else {
      path.moveTo(w * 0.2, h * 0.35);
      path.lineTo(w * 0.5, h * 0.65);
      path.lineTo(w * 0.8, h * 0.35);
    }
    p.drawPath(path);
  }
};

}  // namespace

// ---- buttons ----

int BubbleMenuItemButtons::columns(int shown) { return std::clamp(shown, 1, 2); }

BubbleMenuItemButtons::BubbleMenuItemButtons(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemButtons"_s);
  for (const std::shared_ptr<BubbleMenuItemModel>& m : _options.items) {
    // Filtering here lets _shown, _buttons and _dots share one index from now on.
    if (m && m->isShown()) _shown.append(m);
  }
  const AppLocalizations& l10n = getLocalizations(this);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 0, 8, 0);
  grid->setSpacing(8);
  // Clamped to 1 or 2, so an empty list still gives a valid divisor in buttonWidth().
  const int cols = columns(int(_shown.size()));
  const int w = int(std::lround(buttonWidth()));
  for (qsizetype i = 0; i < _shown.size(); ++i) {
    // A copied shared_ptr, so the lambdas below keep the model alive for as long as the button
    // holds them.
    const std::shared_ptr<BubbleMenuItemModel> model = _shown[i];
    auto* button = new BubbleInkCell(this);
    button->setObjectName(u"bubbleButtonsButton"_s);
    button->radius = 6;
    button->fill = _options.background;
    button->hoverFill = theme.fill3;
    button->setFixedSize(w, int(std::lround(_options.buttonHeight)));
    button->onTap = [this, model] { toggleSelection(model); };
    if (model->showIngWidget) {
      // The tooltip content comes from a builder that reads the model when it is called, not when
      // the button was made, so it picks up the model's later values.
      button->onHover = [this, button, model](bool entering) {
        if (!entering) {
          hideOwnTooltip();
          return;
        }
        TooltipShowOptions o;
        o.width = kStatusTipWidth;
        o.height = kStatusTipHeight;
        o.padding = QMargins();
        o.backgroundColor = vn::kit::theme(this).bg1;
        o.child = [model](QWidget* parent) { return _buildIngWidgetForToolTips(*model, parent); };
        TooltipController::instance().show(button, QString(), button, o);
        // Read straight after show(), so that the number belongs to the tooltip just requested.
        _ownTooltip = TooltipController::instance().generation();
      };
    }
    auto* h = new QHBoxLayout(button);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addStretch(1);
    if (model->iconData) {
      auto* icon = new GlyphIcon(
          {.icon = *model->iconData, .size = 16, .color = _options.iconColor.value_or(QColor(Qt::white))}, button);
      icon->setAttribute(Qt::WA_TransparentForMouseEvents);
      h->addWidget(icon);
      h->addSpacing(4);
    }
    // The title keeps 6 free at its right for the running dot, which sits at its top right.
    auto* title = new QWidget(button);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* t = new QHBoxLayout(title);
    t->setContentsMargins(0, 0, 6, 0);
    QLabel* text = bubbleKindText(model->titleDisplay(l10n).value_or(QString()), 14,
                                  _options.textColor.value_or(theme.text5), title);
    t->addWidget(text);
    QWidget* dot = nullptr;
    // The dot is in no layout, so it is placed by hand after the title has taken its size. A title
    // hint 50 wide puts the 4 wide dot at x 46, inside the 6 kept free at the right.
    if (model->isMenuIng) {
      auto* d = new BubbleInkCell(title);
      d->setObjectName(u"bubbleButtonsRunningDot"_s);
      d->fill = kRunningGreen;
      d->radius = 2;
      d->setFixedSize(4, 4);
      d->setAttribute(Qt::WA_TransparentForMouseEvents);
      title->adjustSize();
      d->move(title->sizeHint().width() - 4, 0);
      dot = d;
    }
    h->addWidget(title);
    h->addStretch(1);
    _buttons.push_back(button);
    // Null when there is no dot, which keeps the index in step with _buttons.
    _dots.push_back(dot);
    // With two columns, item 2 goes to row 1, column 0.
    grid->addWidget(button, int(i / cols), int(i % cols));
  }
}

// The shared controller shows the tooltip, so a row destroyed under the pointer has to withdraw it
// itself.
BubbleMenuItemButtons::~BubbleMenuItemButtons() { hideOwnTooltip(); }

// Takes the gap between columns off the width, splits the rest and takes off 8 more. Two columns
// in 288 give (288 - 8) / 2 - 8 = 132, and the grid adds up again as 8 + 132 + 8 + 132 + 8 = 288.
double BubbleMenuItemButtons::buttonWidth() const {
  const int cols = columns(int(_shown.size()));
  return (_options.width - 8.0 * (cols - 1)) / cols - 8;
}

// Hides the tooltip only while the controller's generation is still the remembered one, so a
// tooltip that another widget has shown since stays up. -1 means this row has none, which makes
// repeated calls harmless.
void BubbleMenuItemButtons::hideOwnTooltip() {
  TooltipController& tooltips = TooltipController::instance();
  if (_ownTooltip >= 0 && tooltips.generation() == _ownTooltip) tooltips.hide();
  _ownTooltip = -1;
}

// The model is a reference into the tap lambda and closeMenu lives in _options, so both are copied
// before onTap runs; the closing step then depends on neither the button nor this row.
void BubbleMenuItemButtons::toggleSelection(const std::shared_ptr<BubbleMenuItemModel>& model) {
  hideOwnTooltip();
  const std::shared_ptr<BubbleMenuItemModel> tapped = model;
  const std::function<void()> closeMenu = _options.closeMenu;
  if (_options.onTap) _options.onTap(tapped);
  if (tapped->autoCloseMenu) {
    if (closeMenu) closeMenu();
  } else {
    update();
  }
}

QWidget* BubbleMenuItemButtons::_buildIngWidgetForToolTips(const BubbleMenuItemModel& model, QWidget* parent) {
  const PexaThemeExtension& theme = vn::kit::theme(parent);
  const AppLocalizations& l10n = getLocalizations(parent);
  auto* box = new BubbleInkCell(parent);
  box->setObjectName(u"bubbleButtonsStatusTip"_s);
  box->setFixedSize(int(kStatusTipWidth), int(kStatusTipHeight));
  const QColor background = theme.bg1;
  const QColor border = theme.bg2;
  // The half pixel inset centres the 1 wide border on whole pixels, so it is neither clipped at
  // the edge nor blurred across two.
  box->paintFace = [background, border](QPainter& p, const QRectF& r) {
    p.setPen(QPen(border, 1));
    p.setBrush(background);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  };
  box->radius = 4;
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(12, 0, 12, 0);
  h->setSpacing(0);
  h->addWidget(bubbleKindText(model.tipTextDisplay(l10n).value_or(QString()), 12, kRunningGreen, box));
  h->addSpacing(8);
  bool isInt = false;
  // Only an Int or LongLong value counts as a start; anything else, even a string of digits,
  // leaves isInt false and the timer gets 0.
  const qint64 start = model.value.typeId() == QMetaType::Int || model.value.typeId() == QMetaType::LongLong
                           ? model.value.toLongLong(&isInt)
                           : 0;
  auto* timer = new PexaBubbleTimerText(isInt ? start : 0, box);
  timer->setObjectName(u"bubbleButtonsStatusTime"_s);
  h->addWidget(timer, 1);
  h->addSpacing(8);
  // A missing builder and a builder that returns nothing both end as an empty label.
  const std::optional<QString> expand =
      model.expandTipTextBuilder ? model.expandTipTextBuilder(l10n) : std::optional<QString>();
  h->addWidget(bubbleKindText(expand.value_or(QString()), 12, theme.text4, box));
  return box;
}

// ---- text-button wrap ----

BubbleHoverTextButtonsWrap::BubbleHoverTextButtonsWrap(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  // The texts are children without a layout; flow() gives them their geometry on each resize.
  setObjectName(u"bubbleHoverTextButtonsWrap"_s);
  const AppLocalizations& l10n = getLocalizations(this);
  for (const std::shared_ptr<BubbleMenuItemModel>& m : _options.items) {
    if (!m || !m->isShown()) continue;
    auto* text = new BubbleHoverText(m->titleDisplay(l10n).value_or(QString()), QColor::fromRgba(0xFF3773F5),
                                     QColor::fromRgba(0xFF5991F7), 14, this);
    text->onTap = [this, m] { toggleSelection(m); };
    _texts.push_back(text);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

BubbleHoverTextButtonsWrap::~BubbleHoverTextButtonsWrap() = default;

// Hides whatever tooltip is up, not just one of its own. The copy keeps the model valid while
// onTap runs.
void BubbleHoverTextButtonsWrap::toggleSelection(const std::shared_ptr<BubbleMenuItemModel>& model) {
  TooltipController::instance().hide();
  const std::shared_ptr<BubbleMenuItemModel> tapped = model;
  if (_options.onTap) _options.onTap(tapped);
  if (!tapped->autoCloseMenu) update();
}

// Asks for the width of a single line: texts 40 and 60 wide give 2 + 40 + 8 + 60 = 110, the
// smallest width at which flow() does not break them.
QSize BubbleHoverTextButtonsWrap::sizeHint() const {
  int width = 2;
  int height = 0;
  for (size_t i = 0; i < _texts.size(); ++i) {
    const QSize s = _texts[i]->sizeHint();
    width += s.width() + (i > 0 ? 8 : 0);
    height = std::max(height, s.height());
  }
  return {width, height};
}

// A dry run of the same flow, so the height promised to the parent layout matches the placement
// made in resizeEvent().
int BubbleHoverTextButtonsWrap::heightForWidth(int width) const { return flow(width, false); }

void BubbleHoverTextButtonsWrap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  flow(width(), true);
}

int BubbleHoverTextButtonsWrap::flow(int width, bool apply) const {
  // Runs are filled left to right, then each run is pushed against the right edge.
  const int inner = std::max(1, width - 2);
  // Starts with one empty run so that back() is valid from the first text.
  std::vector<std::vector<BubbleHoverText*>> runs(1);
  int used = 0;
  for (BubbleHoverText* text : _texts) {
    const int w = text->sizeHint().width();
    // The check for an empty run lets a text wider than the line stand alone instead of leaving a
    // blank run before it.
    if (!runs.back().empty() && used + 8 + w > inner) {
      runs.emplace_back();
      used = 0;
    }
    used += (runs.back().empty() ? 0 : 8) + w;
    runs.back().push_back(text);
  }
  int top = 0;
  for (const std::vector<BubbleHoverText*>& run : runs) {
    if (run.empty()) continue;
    int runWidth = 0;
    int runHeight = 0;
    for (BubbleHoverText* text : run) {
      runWidth += text->sizeHint().width() + (runWidth > 0 ? 8 : 0);
      runHeight = std::max(runHeight, text->sizeHint().height());
    }
    // At width 100 the inner width is 98, so a run 60 wide starts at 39 and ends at 99. A run
    // wider than the line starts at 1 and spills to the right.
    int x = 1 + std::max(0, inner - runWidth);
    for (BubbleHoverText* text : run) {
      if (apply) text->setGeometry(x, top, text->sizeHint().width(), text->sizeHint().height());
      x += text->sizeHint().width() + 8;
    }
    top += runHeight + 4;
  }
  // Takes off the gap added after the last run: two runs 20 high give 48 - 4 = 44. With no texts
  // the result is 0.
  return std::max(0, top - 4);
}

// ---- collapsed ----

BubbleMenuItemCollapsed::BubbleMenuItemCollapsed(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemCollapsed"_s);
  _isExpanded = _options.model && _options.model->isExpanded;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // With isAlwaysExpand the toggle, its label and its arrow stay null, and refresh() skips them.
  if (!_options.isAlwaysExpand) {
    _toggle = new BubbleInkCell(this);
    _toggle->setObjectName(u"bubbleCollapsedToggle"_s);
    _toggle->radius = 4;
    _toggle->hoverFill = vn::kit::theme(this).fill3;
    _toggle->onTap = [this] { _toggleExpansion(); };
    _toggle->onHover = [this](bool h) {
      if (_options.onHover) _options.onHover(h);
    };
    auto* h = new QHBoxLayout(_toggle);
    h->setContentsMargins(12, 6, 12, 6);
    h->setSpacing(0);
    _toggleLabel = bubbleKindText(QString(), 12, vn::kit::theme(this).text4, _toggle);
    h->addWidget(_toggleLabel);
    h->addSpacing(4);
    auto* arrow = new BubbleChevron(12, _toggle);
    arrow->color = vn::kit::theme(this).text4;
    _arrow = arrow;
    h->addWidget(arrow);
    column->addWidget(_toggle, 0, Qt::AlignHCenter);
  }
  _children = new QWidget(this);
  _children->setObjectName(u"bubbleCollapsedChildren"_s);
  auto* v = new QVBoxLayout(_children);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  if (_options.children) {
    // The builder receives the box as parent; null entries in its list are skipped.
    for (QWidget* child : _options.children(_children)) {
      if (child) v->addWidget(child);
    }
  }
  column->addWidget(_children);
  // Comes last because refresh() uses _children without a null check. It also fills in the label,
  // which was created empty.
  refresh();
}

BubbleMenuItemCollapsed::~BubbleMenuItemCollapsed() = default;

QString BubbleMenuItemCollapsed::toggleText() const {
  const BubbleMenuItemModel::TextBuilder& builder =
      _isExpanded ? _options.collapseTipTextBuilder : _options.expandTipTextBuilder;
  if (!builder) return {};
  return builder(getLocalizations(this)).value_or(QString());
}

// Stores the new state in the widget and the model and refreshes the view before it reports, so
// the callback sees all three in agreement.
void BubbleMenuItemCollapsed::_toggleExpansion() {
  _isExpanded = !_isExpanded;
  if (_options.model) _options.model->isExpanded = _isExpanded;
  refresh();
  if (_options.onExpansionChanged) {
    const bool expanded = _isExpanded;
    _options.onExpansionChanged(expanded);
  }
}

void BubbleMenuItemCollapsed::refresh() {
  if (auto* label = qobject_cast<QLabel*>(_toggleLabel)) label->setText(toggleText());
  // BubbleChevron has no Q_OBJECT, so the type check is a dynamic_cast and not a qobject_cast.
  if (auto* arrow = dynamic_cast<BubbleChevron*>(_arrow)) {
    arrow->up = _isExpanded;
    arrow->update();
  }
  const bool open = _options.isAlwaysExpand || _isExpanded;
  _children->setVisible(open);
  // A folded box is capped at height 0 as well as hidden; opening it must lift the cap again or
  // the rows would stay squashed.
  _children->setMaximumHeight(open ? QWIDGETSIZE_MAX : 0);
  updateGeometry();
}
