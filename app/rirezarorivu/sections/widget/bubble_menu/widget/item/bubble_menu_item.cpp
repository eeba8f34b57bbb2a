#include "bubble_menu_item.h"

#include "bubble_menu_item_buttons.h"
#include "bubble_menu_item_screen_layout.h"
#include "bubble_menu_item_segment.h"
#include "bubble_menu_item_slider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "delayed_hover_widget.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "safe_cast.h"
#include "stack_page/beta_tips.h"
#include "switch/pexa_switch.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kBubbleItemBlue = QColor::fromRgba(0xFF3773F5);
const QColor kBubbleItemBlueHover = QColor::fromRgba(0xFF5991F7);
const QColor kBubbleItemGreen = QColor::fromRgba(0xFF00B42A);
constexpr int kBubbleChevronGlyph = 0xE659;
constexpr int kBubbleHelpGlyph = 0xE79C;

QLabel* bubbleItemText(const QString& text, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(size);
  label->setFont(f);
  label->setStyleSheet(u"color:%1;background:transparent;"_s.arg(color.name(QColor::HexArgb)));
  // Line height 1.4.
  label->setMinimumHeight(int(size * 1.4));
  return label;
}

// A box that paints a fill and a rounded corner and reports its clicks.
// The divider between groups of a menu: a line half a logical pixel high, which a widget's whole
// pixels cannot size, so a one-pixel strip paints it at its top.
class BubbleDividerLine final : public QWidget {
 public:
  static constexpr double kThickness = 0.5;

  BubbleDividerLine(QColor color, QWidget* parent) : QWidget(parent), _color(color) {
    setObjectName(u"bubbleMenuDivider"_s);
    setFixedHeight(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, width(), kThickness), _color);
  }

 private:
  QColor _color;
};

class BubbleItemCell final : public QWidget {
 public:
  BubbleItemCell(QColor fill, QColor hoverFill, double radius, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _fill(fill), _hoverFill(hoverFill), _radius(radius), _onTap(std::move(onTap)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void(bool)> onHover;
  QColor fill() const { return _fill; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    p.fillPath(path, underMouse() && _hoverFill.isValid() ? _hoverFill : _fill);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
      event->accept();
      const std::function<void()> tap = _onTap;
      tap();
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void enterEvent(QEnterEvent* event) override {
    QWidget::enterEvent(event);
    if (onHover) onHover(true);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QWidget::leaveEvent(event);
    if (onHover) onHover(false);
    update();
  }

 private:
  QColor _fill;
  QColor _hoverFill;
  double _radius;
  std::function<void()> _onTap;
};

}  // namespace

BubbleMenuItem::BubbleMenuItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setAttribute(Qt::WA_Hover);
  setObjectName(u"bubbleMenuItem"_s);
  rebuild();
}

BubbleMenuItem::~BubbleMenuItem() = default;

double BubbleMenuItem::itemWidth() const { return _options.width ? std::max(0.0, *_options.width - 16) : 288; }

BubbleMenuType BubbleMenuItem::menuType() const {
  return _options.model && _options.model->type ? *_options.model->type : BubbleMenuType::normal;
}

void BubbleMenuItem::showModel(std::shared_ptr<BubbleMenuItemModel> model) {
  if (!model || model == _options.model) return;
  const std::shared_ptr<BubbleMenuItemModel> before = std::exchange(_options.model, std::move(model));
  const BubbleMenuItemModel& now = *_options.model;
  if (before && before->value == now.value && before->disabled == now.disabled && before->isShow == now.isShow &&
      before->valueLabel == now.valueLabel) {
    return;
  }
  rebuild();
}

bool BubbleMenuItem::menuModelValue() const { return _options.model && SafeCast::toBool(_options.model->value); }

bool BubbleMenuItem::_hasSubMenu() const { return _options.model && !_options.model->subList.isEmpty(); }

int BubbleMenuItem::screenGridColumns(int count) { return std::clamp(count, 1, 4); }

int BubbleMenuItem::screenGridV2Columns(int count) { return std::clamp(count, 1, 2); }

void BubbleMenuItem::rebuild() {
  // A rebuild may come from a handler of the old content: it goes after the current event.
  if (QWidget* old = _hover ? static_cast<QWidget*>(_hover) : nullptr) {
    QWidget* top = old->parentWidget() == this ? old : old->parentWidget();
    top->hide();
    top->deleteLater();
  }
  _hover = nullptr;
  _content = nullptr;
  delete layout();
  const BubbleMenuItemModel* model = _options.model.get();
  const bool hidden = !model || !model->isShow ||
                      (_hasSubMenu() && std::none_of(model->subList.begin(), model->subList.end(),
                                                     [](const auto& m) { return m && m->isShown(); }));
  if (hidden) {
    setFixedSize(0, 0);
    hide();
    return;
  }
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  setFixedWidth(int(itemWidth()));
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  _content = _buildMenuItem();
  const bool immediate = !_hasSubMenu() && (!model->list || model->list->isEmpty());
  const bool collapsed = menuType() == BubbleMenuType::collapsed;
  DelayedHoverWidget::Options hover{.onHover = {}, .enterDelayMs = 300, .exitDelayMs = 100, .immediate = immediate,
                                    .disabled = model->disabled};
  if (!collapsed) {
    hover.onHover = [this](bool h) {
      if (_options.onHover) _options.onHover(h);
    };
  }
  _hover = new DelayedHoverWidget(_content, hover, this);
  QWidget* shown = _hover;
  const std::optional<QString> hoverTip = model->hoverTipTextDisplay(getLocalizations(this));
  // The segmented slider carries the hover tip itself.
  if (model->disabled && hoverTip && !hoverTip->isEmpty() && menuType() != BubbleMenuType::segSlider) {
    auto* tip = new PcMenuNormalTextTooltip(*hoverTip, _hover, std::nullopt, this);
    if (tip->tooltip()) {
      vn::kit::KitHoverTooltip::Options o = tip->tooltip()->options();
      o.margin = 16;
      tip->tooltip()->setOptions(o);
    }
    shown = tip;
  }
  box->addWidget(shown);
  if (model->key) model->key->attach(this);
  update();
}

QColor BubbleMenuItem::_getTextColor() const {
  return _options.isPcMenu ? vn::kit::theme(this).text1 : QColor::fromRgba(0xB3FFFFFF);
}

QWidget* BubbleMenuItem::tipIcon(QWidget* parent) {
  const std::optional<QString> tip = _options.model->tipTextDisplay(getLocalizations(this));
  if (!tip || tip->isEmpty()) return nullptr;
  auto* icon = new GlyphIcon({.icon = PexaIconData(kBubbleHelpGlyph), .size = 14, .color = std::nullopt,
                              .themeColor = [](const PexaThemeExtension& t) { return t.text3; }});
  auto* tooltip = new PcMenuNormalTextTooltip(*tip, icon, 0, parent);
  tooltip->setObjectName(u"bubbleMenuItemTip"_s);
  if (tooltip->tooltip()) {
    vn::kit::KitHoverTooltip::Options o = tooltip->tooltip()->options();
    o.margin = 16;
    tooltip->tooltip()->setOptions(o);
  }
  return tooltip;
}

QWidget* BubbleMenuItem::_buildNormalWidget(bool withSubtitleAndBadge) {
  const BubbleMenuItemModel& m = *_options.model;
  const PexaThemeExtension& theme = vn::kit::theme(this);
  auto* row = new QWidget;
  row->setObjectName(u"bubbleMenuItemRow"_s);
  auto* h = new QHBoxLayout(row);
  h->setSpacing(0);
  if (m.background) {
    const int side = _options.isPcMenu ? 8 : 12;
    h->setContentsMargins(side, 8, side, 8);
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(u"#bubbleMenuItemRow{background:%1;border-radius:6px;}"_s.arg(m.background->name(QColor::HexArgb)));
  } else {
    h->setContentsMargins(0, 0, 0, 0);
  }
  if (m.height) row->setFixedHeight(int(*m.height));
  const QColor text = m.disabled ? theme.text5 : (m.textColor ? *m.textColor : _getTextColor());
  const BubbleMenuType type = menuType();
  if (!m.isCenter) h->setAlignment(Qt::AlignVCenter);
  if (m.isCenter) h->addStretch(1);
  if (m.iconData) {
    h->addWidget(new GlyphIcon({.icon = *m.iconData, .size = 16, .color = m.iconColor ? m.iconColor : std::optional(theme.text1)}));
    h->addSpacing(8);
  }
  QLabel* title = bubbleItemText(m.titleDisplay(getLocalizations(this)).value_or(QString()), 14, text, row);
  title->setObjectName(u"bubbleMenuItemTitle"_s);
  h->addWidget(title);
  if (QWidget* tip = tipIcon(row)) {
    h->addSpacing(5);
    h->addWidget(tip);
  }
  if (withSubtitleAndBadge && m.subTitle) {
    h->addSpacing(5);
    h->addWidget(bubbleItemText(*m.subTitle, 14, text, row));
  }
  if (type == BubbleMenuType::selectedGreen && m.value.typeId() == QMetaType::Bool && m.value.toBool()) {
    h->addSpacing(4);
    auto* dot = new BubbleItemCell(kBubbleItemGreen, {}, 4, {}, row);
    dot->setObjectName(u"bubbleMenuItemGreenDot"_s);
    dot->setCursor(Qt::ArrowCursor);
    dot->setFixedSize(8, 8);
    h->addWidget(dot);
  }
  if (withSubtitleAndBadge && m.showBadge) {
    auto* badge = new BubbleItemCell(theme.danger, {}, 2, {}, row);
    badge->setObjectName(u"bubbleMenuItemBadge"_s);
    badge->setCursor(Qt::ArrowCursor);
    badge->setFixedSize(4, 4);
    h->addWidget(badge, 0, Qt::AlignTop);
    h->addSpacing(10);
  }
  if (!m.isCenter) h->addStretch(1);
  if (m.valueLabel) h->addWidget(bubbleItemText(*m.valueLabel, 14, _getTextColor(), row));
  if (type == BubbleMenuType::switches) {
    auto* sw = new PexaSwitch({.enabled = menuModelValue(),
                               .onChanged = [this](bool v) { _switchTapHandler(v); },
                               .canToggle = !m.disabled,
                               .activeHoverColor = std::nullopt,
                               .sizeType = _options.isPcMenu ? PexaSwitchSizeType::small : PexaSwitchSizeType::normal},
                              row);
    sw->setObjectName(u"bubbleMenuItemSwitch"_s);
    h->addWidget(sw);
  }
  if (m.showArrow.value_or(false)) {
    h->addSpacing(4);
    h->addWidget(new GlyphIcon({.icon = PexaIconData(kBubbleChevronGlyph), .size = 12, .color = std::nullopt,
                                .themeColor = [](const PexaThemeExtension& t) { return t.text3; }}));
  }
  if (m.isCenter) h->addStretch(1);
  if (type == BubbleMenuType::normalBeta) {
    h->addSpacing(4);
    h->addWidget(new BetaTips(row));
  }
  // A title longer than the row leaves it (a long English title beside a switch in a narrow
  // menu) wraps at word breaks instead of running under what stands at its right.
  if (!m.height && _options.width) {
    const int others = h->sizeHint().width() - title->sizeHint().width();
    const int room = int(itemWidth()) - others;
    if (room > 0 && title->sizeHint().width() > room) {
      title->setWordWrap(true);
      title->setFixedWidth(room);
      title->setMinimumHeight(std::max(title->minimumHeight(), title->heightForWidth(room)));
    }
  }
  return row;
}

QWidget* BubbleMenuItem::_buildLabel() {
  const BubbleMenuItemModel& m = *_options.model;
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setSpacing(0);
  h->setContentsMargins(_options.isPcMenu ? 8 : 0, 0, _options.isPcMenu ? 8 : 0, _options.isPcMenu ? 8 : 0);
  if (m.child) {
    h->addWidget(m.child(getLocalizations(this), row));
  } else {
    h->addWidget(bubbleItemText(m.titleDisplay(getLocalizations(this)).value_or(QString()), 12,
                                vn::kit::theme(this).text3, row));
    if (QWidget* tip = tipIcon(row)) {
      h->addSpacing(5);
      h->addWidget(tip);
    }
  }
  h->addStretch(1);
  return row;
}

QWidget* BubbleMenuItem::_buildSettingCheckBox() {
  const BubbleMenuItemModel& m = *_options.model;
  const PexaThemeExtension& theme = vn::kit::theme(this);
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setSpacing(0);
  h->setContentsMargins(8, 0, 8, 8);
  if (m.disabled) {
    auto* empty = new QWidget(row);
    empty->setObjectName(u"bubbleMenuItemCheckBox"_s);
    empty->setFixedSize(14, 14);
    empty->setAttribute(Qt::WA_StyledBackground);
    empty->setStyleSheet(u"background:%1;border:1px solid %2;border-radius:2px;"_s.arg(
        theme.fill1.name(QColor::HexArgb), theme.border2.name(QColor::HexArgb)));
    h->addWidget(empty);
  } else {
    auto* box = new PexaCheckbox({.value = menuModelValue(), .onChanged = [this] { _leftCheckBoxTapHandler(); }}, row);
    box->setObjectName(u"bubbleMenuItemCheckBox"_s);
    h->addWidget(box);
  }
  h->addSpacing(4);
  h->addWidget(_buildNormalWidget(false), 1);
  return row;
}

QWidget* BubbleMenuItem::_buildNormalCheckedV2() {
  const BubbleMenuItemModel& m = *_options.model;
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setSpacing(0);
  h->setContentsMargins(0, 0, 0, 0);
  const bool on = m.value.typeId() == QMetaType::Bool && m.value.toBool();
  auto* bar = new BubbleItemCell(on ? kBubbleItemBlue : QColor(Qt::transparent), {}, 2, {}, row);
  bar->setObjectName(u"bubbleMenuItemSelectionBar"_s);
  bar->setCursor(Qt::ArrowCursor);
  bar->setFixedSize(3, 16);
  h->addWidget(bar);
  QWidget* normal = _buildNormalWidget(false);
  if (m.background) normal->layout()->setContentsMargins(8, 8, 8, 8);
  h->addWidget(normal, 1);
  return row;
}

QWidget* BubbleMenuItem::_buildRightTextButton() {
  const BubbleMenuItemModel& m = *_options.model;
  QWidget* row = _buildNormalWidget();
  auto* h = static_cast<QHBoxLayout*>(row->layout());
  if (m.background) h->setContentsMargins(8, h->contentsMargins().top(), 8, h->contentsMargins().bottom());
  if (m.labelList.isEmpty()) return row;
  auto* wrap = new BubbleHoverTextButtonsWrap({.items = m.labelList,
                                               .onTap =
                                                   [this](const std::shared_ptr<BubbleMenuItemModel>& label) {
                                                     _options.menuData.handlingTapEvents(label);
                                                     rebuild();
                                                   }},
                                              row);
  h->addWidget(wrap, 0, Qt::AlignRight);
  return row;
}

QWidget* BubbleMenuItem::_buildScreenGrid() {
  const BubbleMenuItemModel& m = *_options.model;
  const QList<BubbleMenuGroupModel> options = m.list.value_or(QList<BubbleMenuGroupModel>());
  auto* grid = new QWidget;
  grid->setObjectName(u"bubbleMenuItemScreenGrid"_s);
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(8);
  const int columns = screenGridColumns(int(options.size()));
  const double cellWidth = (itemWidth() - 8 * (columns - 1)) / columns;
  const PexaThemeExtension& theme = vn::kit::theme(this);
  for (qsizetype i = 0; i < options.size(); ++i) {
    const BubbleMenuGroupModel option = options[i];
    const bool selected = m.value == option.value;
    const QColor fill = selected ? kBubbleItemBlue : (_options.isPcMenu ? theme.primaryLight : QColor::fromRgba(0x1AFFFFFF));
    auto* cell = new BubbleItemCell(fill, theme.fill2, 6, [this, option] { _screenGridTapHandler(option); }, grid);
    cell->setObjectName(u"bubbleMenuItemScreenCell"_s);
    cell->setFixedSize(int(cellWidth), _options.isPcMenu ? 36 : 44);
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel* number = bubbleItemText(QString::number(SafeCast::toInt(option.value) + 1), 12,
                                    selected ? kBubbleItemBlue : QColor(Qt::black), cell);
    number->setAlignment(Qt::AlignCenter);
    if (option.optionIcon) {
      auto* icon = new GlyphIcon({.icon = *option.optionIcon, .size = 24,
                                  .color = selected ? QColor::fromRgba(0xE6FFFFFF) : _getTextColor()}, cell);
      v->addWidget(icon, 0, Qt::AlignCenter);
    }
    v->addWidget(number, 0, Qt::AlignCenter);
    const std::optional<QString> label = option.labelDisplay(getLocalizations(this));
    QWidget* shown = cell;
    if (label && !label->isEmpty()) shown = new PcMenuNormalTextTooltip(*label, cell, std::nullopt, grid);
    g->addWidget(shown, int(i / columns), int(i % columns));
  }
  return grid;
}

QWidget* BubbleMenuItem::_buildScreenGridv2() {
  const BubbleMenuItemModel& m = *_options.model;
  const QList<BubbleMenuGroupModel> options = m.list.value_or(QList<BubbleMenuGroupModel>());
  auto* grid = new QWidget;
  grid->setObjectName(u"bubbleMenuItemScreenGridV2"_s);
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(8, 0, 8, 8);
  g->setSpacing(8);
  const int columns = screenGridV2Columns(int(options.size()));
  const double cellWidth = (itemWidth() - 16 - 8 * (columns - 1)) / columns;
  const PexaThemeExtension& theme = vn::kit::theme(this);
  for (qsizetype i = 0; i < options.size(); ++i) {
    const BubbleMenuGroupModel option = options[i];
    const int value = int(SafeCast::toInt(option.value));
    const bool selected = m.value.typeId() == QMetaType::QVariantList ? m.value.toList().contains(option.value)
                                                                        : m.value == option.value;
    const QColor fill = selected ? (_hoveredScreens.value(value) ? kBubbleItemBlueHover : kBubbleItemBlue)
                                 : theme.primaryLight;
    auto* cell = new BubbleItemCell(fill, selected ? kBubbleItemBlueHover : theme.fill2, 6,
                                    [this, option] { _screenGridTapHandler(option); }, grid);
    cell->setObjectName(u"bubbleMenuItemScreenCell"_s);
    cell->setFixedSize(int(cellWidth), _options.isPcMenu ? 32 : 44);
    const std::shared_ptr<BubbleHoveredValueNotifier> notifier = m.hoveredValueNotifier;
    cell->onHover = [this, value, notifier](bool entering) {
      if (_options.onHover) _options.onHover(entering);
      _hoveredScreens[value] = entering;
      if (!notifier) return;
      if (entering) {
        notifier->setValue(value);
      } else if (notifier->value() == value) {
        notifier->setValue(std::nullopt);
      }
    };
    const QString label = option.labelDisplay(getLocalizations(this))
                              .value_or(getLocalizations(this).rdMenuScreen() + QString::number(value + 1));
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel* text = bubbleItemText(label, 14, selected ? QColor(Qt::white) : _getTextColor(), cell);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    g->addWidget(cell, int(i / columns), int(i % columns));
  }
  return grid;
}

QWidget* BubbleMenuItem::_buildMenuItem() {
  const BubbleMenuItemModel& m = *_options.model;
  switch (menuType()) {
    case BubbleMenuType::screenGrid:
      return _buildScreenGrid();
    case BubbleMenuType::screenGridV2:
      return _buildScreenGridv2();
    case BubbleMenuType::label:
      return _buildLabel();
    case BubbleMenuType::labelButton:
      return _buildRightTextButton();
    case BubbleMenuType::divider: {
      auto* box = new QWidget;
      auto* v = new QVBoxLayout(box);
      v->setContentsMargins(0, 8, 0, 8);
      auto* line = new BubbleDividerLine(vn::kit::theme(this).border2, box);
      v->addWidget(line);
      return box;
    }
    case BubbleMenuType::sizeHeight: {
      auto* gap = new QWidget;
      gap->setFixedHeight(int(m.subHeight.value_or(8)));
      return gap;
    }
    case BubbleMenuType::child:
      if (m.child) return m.child(getLocalizations(this), nullptr);
      return _buildNormalWidget();
    case BubbleMenuType::settingCheckBox:
      return _buildSettingCheckBox();
    case BubbleMenuType::normalCheckedV2:
      return _buildNormalCheckedV2();
    case BubbleMenuType::checked:
    case BubbleMenuType::checkedV2:
    case BubbleMenuType::segment:
    case BubbleMenuType::scrollSegment:
    case BubbleMenuType::collapsed:
    case BubbleMenuType::slider:
    case BubbleMenuType::segSlider:
    case BubbleMenuType::buttons:
    case BubbleMenuType::settingSection:
    case BubbleMenuType::splitScreenSwitch:
    case BubbleMenuType::screenLayout:
      return _buildStatefulKind();
    default:
      return _buildNormalWidget();
  }
}

QWidget* BubbleMenuItem::_buildStatefulKind() {
  const std::shared_ptr<BubbleMenuItemModel> model = _options.model;
  const BubbleMenuItemModel& m = *model;
  const auto hover = [this](bool h) {
    if (_options.onHover) _options.onHover(h);
  };
  switch (menuType()) {
    case BubbleMenuType::checked:
    case BubbleMenuType::checkedV2:
      return new BubbleMenuItemChecked({.model = model,
                                        .useLeftBar = menuType() == BubbleMenuType::checkedV2,
                                        .onChanged = [this](const BubbleMenuGroupModel& o) { _checkedTapHandler(o); }});
    case BubbleMenuType::segment:
    case BubbleMenuType::scrollSegment: {
      const bool scroll = menuType() == BubbleMenuType::scrollSegment;
      return new BubbleMenuItemSegment({.value = m.value,
                                        .options = m.list.value_or(QList<BubbleMenuGroupModel>()),
                                        .isPcMenu = _options.isPcMenu,
                                        .maxCount = scroll ? 2 : 3,
                                        .scrollItemWidth = scroll ? 96.0 : 120.0,
                                        .showArrow = scroll,
                                        .onChanged = [this](const QVariant& v) { _segmentTapHandler(v); },
                                        .onHover = hover});
    }
    case BubbleMenuType::settingSection:
      return new BubbleMenuItemSettingSection({.value = m.value,
                                               .options = m.list.value_or(QList<BubbleMenuGroupModel>()),
                                               .itemsPerRow = m.itemsPerRow,
                                               .width = itemWidth(),
                                               .gridTopPadding = m.settingSectionTopPadding,
                                               .gridBottomPadding = m.settingSectionBottomPadding,
                                               .onChanged = [this](const QVariant& v) { _segmentTapHandler(v); },
                                               .onHover = hover});
    case BubbleMenuType::buttons:
      return new BubbleMenuItemButtons({.items = m.subList,
                                        .width = itemWidth(),
                                        .buttonHeight = m.subHeight.value_or(44),
                                        .background = m.background.value_or(QColor(Qt::transparent)),
                                        .textColor = m.textColor,
                                        .iconColor = m.iconColor,
                                        .onTap =
                                            [this](const std::shared_ptr<BubbleMenuItemModel>& button) {
                                              _options.menuData.handlingTapEvents(button);
                                              rebuild();
                                            },
                                        .closeMenu = _options.closeMenu});
    case BubbleMenuType::slider:
      return new BubbleMenuItemSlider(
          {.model = model, .onChanged = [this](int v) { _sliderTapHandler(v); }, .defaultValue = 32});
    case BubbleMenuType::segSlider:
      return new BubbleMenuItemSegmentSlider({.model = model,
                                              .onChanged = [this](double v) { _sliderTapHandler(v); },
                                              .onTipHover = _options.onPressed});
    case BubbleMenuType::collapsed: {
      std::function<QList<QWidget*>(QWidget*)> children = _options.children;
      if (!children) {
        // Without rows from the host the group folds the rows of the model's own list.
        children = [this, model](QWidget* parent) {
          QList<QWidget*> rows;
          for (const std::shared_ptr<BubbleMenuItemModel>& row : model->collapsedList) {
            if (!row) continue;
            Options o{.model = row,
                      .width = _options.width,
                      .onPressed = {},
                      .onHover = _options.onHover,
                      .closeMenu = _options.closeMenu,
                      .menuData = _options.menuData,
                      .isPcMenu = _options.isPcMenu,
                      .isHovering = {},
                      .children = {}};
            rows.append(new BubbleMenuItem(std::move(o), parent));
          }
          return rows;
        };
      }
      return new BubbleMenuItemCollapsed({.model = model,
                                          .children = children,
                                          .expandTipTextBuilder = m.expandTipTextBuilder,
                                          .collapseTipTextBuilder = m.collapseTipTextBuilder,
                                          .isAlwaysExpand = m.isAlwaysExpand,
                                          .onExpansionChanged = [this](bool e) { _CollapsedTapHandler(e); },
                                          .onHover = hover});
    }
    case BubbleMenuType::splitScreenSwitch:
      return new BubbleMenuItemSplitScreenSwitch(
          {.model = model, .onChanged = [this](bool v) { _switchTapHandler(v); }, .isPcMenu = _options.isPcMenu});
    case BubbleMenuType::screenLayout:
      return new BubbleMenuItemScreenLayout(model);
    default:
      return _buildNormalWidget();
  }
}

bool BubbleMenuItem::kindTakesRowTap() const {
  switch (menuType()) {
    // The kinds with a state of their own take their taps on their own surfaces.
    case BubbleMenuType::checked:
    case BubbleMenuType::checkedV2:
    case BubbleMenuType::segment:
    case BubbleMenuType::scrollSegment:
    case BubbleMenuType::collapsed:
    case BubbleMenuType::slider:
    case BubbleMenuType::segSlider:
    case BubbleMenuType::buttons:
    case BubbleMenuType::settingSection:
    case BubbleMenuType::splitScreenSwitch:
    case BubbleMenuType::screenLayout:
    case BubbleMenuType::switches:
    case BubbleMenuType::disable:
    case BubbleMenuType::label:
    case BubbleMenuType::labelButton:
    case BubbleMenuType::divider:
    case BubbleMenuType::sizeHeight:
    case BubbleMenuType::screenGrid:
    case BubbleMenuType::screenGridV2:
      return false;
    case BubbleMenuType::settingCheckBox:
      return !_options.model->disabled;
    default:
      return true;
  }
}

bool BubbleMenuItem::hoverIsTransparent() const {
  switch (menuType()) {
    case BubbleMenuType::collapsed:
    case BubbleMenuType::settingSection:
    case BubbleMenuType::screenGridV2:
    case BubbleMenuType::segSlider:
    case BubbleMenuType::splitScreenSwitch:
    case BubbleMenuType::screenLayout:
    case BubbleMenuType::label:
    case BubbleMenuType::divider:
    case BubbleMenuType::sizeHeight:
      return true;
    default:
      return false;
  }
}

void BubbleMenuItem::tap() {
  if (!_options.model || !isVisible()) return;
  if (_hasSubMenu()) {
    // The entry of a submenu: its host toggles the submenu; without a host the tap opens it.
    if (_options.onPressed) {
      _options.onPressed();
    } else if (_options.onHover) {
      _options.onHover(true);
    }
    return;
  }
  if (!kindTakesRowTap()) return;
  switch (menuType()) {
    case BubbleMenuType::selectedGreen:
      _selectGreenTapHandler();
      break;
    case BubbleMenuType::settingCheckBox:
      _leftCheckBoxTapHandler();
      break;
    default:
      _normalTapHandler();
      break;
  }
}

void BubbleMenuItem::activate() {
  if (_hasSubMenu() || !kindTakesRowTap()) {
    if (_options.onPressed) _options.onPressed();
    return;
  }
  QPointer<BubbleMenuItem> self = this;
  const std::function<void()> pressed = _options.onPressed;
  tap();
  if (self && pressed) pressed();
}

void BubbleMenuItem::_normalTapHandler() {
  _options.menuData.handlingTapEvents(_options.model);
  if (_options.model->autoCloseMenu) {
    if (_options.closeMenu) _options.closeMenu();
  } else {
    rebuild();
  }
}

void BubbleMenuItem::_switchTapHandler(bool value) {
  _options.model->value = value;
  _normalTapHandler();
}

void BubbleMenuItem::_selectGreenTapHandler() {
  _options.model->value = !menuModelValue();
  _normalTapHandler();
}

void BubbleMenuItem::_leftCheckBoxTapHandler() {
  _options.model->value = !menuModelValue();
  _normalTapHandler();
}

void BubbleMenuItem::_segmentTapHandler(const QVariant& value) {
  _options.model->value = value;
  _normalTapHandler();
}

void BubbleMenuItem::_sliderTapHandler(const QVariant& value) {
  _options.model->value = value;
  _options.menuData.handlingTapEvents(_options.model);
}

void BubbleMenuItem::_checkedTapHandler(const BubbleMenuGroupModel& option) {
  _options.model->value = option.value;
  _options.model->valueLabel = option.labelDisplay(getLocalizations(this));
  _normalTapHandler();
}

void BubbleMenuItem::_CollapsedTapHandler(bool expanded) {
  _options.model->isExpanded = expanded;
  _options.menuData.handlingTapEvents(_options.model);
}

void BubbleMenuItem::_screenGridTapHandler(const BubbleMenuGroupModel& option) {
  BubbleMenuItemModel& m = *_options.model;
  if (m.value.typeId() != QMetaType::QVariantList) {
    m.value = option.value;
    _normalTapHandler();
    return;
  }
  QVariantList former = m.value.toList();
  // The receiver sees the one screen tapped; the model then keeps every screen shown.
  m.value = option.value;
  _options.menuData.handlingTapEvents(_options.model);
  bool isInt = false;
  const int screen = option.value.toInt(&isInt);
  if (isInt && screen != 0 && !former.contains(option.value)) former.append(option.value);
  m.value = former;
  if (m.autoCloseMenu) {
    if (_options.closeMenu) _options.closeMenu();
  } else {
    rebuild();
  }
}

void BubbleMenuItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = Qt::transparent;
  if (_options.isHovering && _options.isHovering()) {
    fill = vn::kit::theme(this).primaryLight;
  } else if (_pointerInside && !hoverIsTransparent()) {
    fill = vn::kit::theme(this).fill2;
  }
  if (fill.alpha() == 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 6, 6);
  p.fillPath(path, fill);
}

void BubbleMenuItem::mousePressEvent(QMouseEvent* event) {
  // The row takes the press so that the release comes back to it.
  event->accept();
}

void BubbleMenuItem::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void BubbleMenuItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _pointerInside = true;
  update();
}

void BubbleMenuItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _pointerInside = false;
  update();
}
