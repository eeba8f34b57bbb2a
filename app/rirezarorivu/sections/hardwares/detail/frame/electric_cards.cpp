#include "electric_cards.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "switch/pexa_switch.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kChevronGlyph = 58969;
constexpr int kRefreshGlyph = 59086;
constexpr QRgb kBlue = 0xFF3773F5;

vn::kit::KitText* cardText(const QString& value, double size, QFont::Weight weight, double height,
                       PexaThemeExtension::Role role, Qt::Alignment alignment, QWidget* parent,
                       std::optional<QColor> color = std::nullopt) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = {.size = size, .color = color, .weight = weight, .height = height};
  options.alignment = alignment;
  options.maxLines = 1;
  options.wrap = false;
  options.colorRole = role;
  return new vn::kit::KitText(options, parent);
}

GlyphIcon* cardGlyph(int codePoint, double size, PexaThemeExtension::Role role, QWidget* parent) {
  GlyphIcon::Options options;
  options.icon = PexaIconData(codePoint);
  options.size = size;
  options.themeColor = [role](const PexaThemeExtension& colors) { return colors.*role; };
  return new GlyphIcon(options, parent);
}

bool tappedInside(QWidget* widget, QMouseEvent* event) {
  return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

// A 1-wide line in the divider colour.
class DividerLine final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), PexaThemeFunction::theme(this).border1);
  }
};

}  // namespace

namespace electric_cards {

FilledBox::FilledBox(Fill fill, double radius, QWidget* parent) : QWidget(parent), _fill(fill), _radius(radius) {}

void FilledBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), _radius, _fill == Fill::card ? colors.bg4 : colors.bg3);
}

}  // namespace electric_cards

ElectricDetailHeader::ElectricDetailHeader(const QString& title, std::function<void()> onTap, bool showDivider,
                                           QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)), _showDivider(showDivider) {
  setObjectName(u"electricDetailHeader"_s);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, showDivider ? 12 + 1 : 0);
  row->setSpacing(0);
  auto* label = cardText(title, 16, QFont::DemiBold, 1.5, &PexaThemeExtension::text1, Qt::AlignLeft | Qt::AlignVCenter, this);
  label->setFixedHeight(24);
  row->addWidget(label, 1);
  row->addWidget(cardGlyph(kChevronGlyph, 20, &PexaThemeExtension::text3, this), 0, Qt::AlignVCenter);
  setFixedHeight(24 + (showDivider ? 13 : 0));
}

void ElectricDetailHeader::paintEvent(QPaintEvent*) {
  if (!_showDivider) return;
  QPainter painter(this);
  painter.fillRect(QRect(0, height() - 1, width(), 1), PexaThemeFunction::theme(this).border1);
}

void ElectricDetailHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (tappedInside(this, event) && _onTap) _onTap();
}

ElectricSectionCard::ElectricSectionCard(const QString& title, std::function<void()> onHeaderTap, QWidget* child,
                                         QWidget* parent)
    : FilledBox(Fill::card, 8, parent) {
  setObjectName(u"electricSectionCard"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 12, 0, 12);
  column->setSpacing(0);
  _header = new ElectricDetailHeader(title, std::move(onHeaderTap), true, this);
  auto* headerRow = new QHBoxLayout;
  headerRow->setContentsMargins(12, 0, 12, 0);
  headerRow->addWidget(_header);
  column->addLayout(headerRow);
  column->addSpacing(10);
  _box = new QWidget(this);
  _box->setFixedHeight(240);
  auto* boxLayout = new QVBoxLayout(_box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  if (child) {
    child->setParent(_box);
    boxLayout->addWidget(child);
  }
  column->addWidget(_box);
}

ElectricOverviewStatRow::ElectricOverviewStatRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(32);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(8);
  _label = cardText(label, 12, QFont::Normal, 1.6666666666666667, &PexaThemeExtension::text2,
                Qt::AlignLeft | Qt::AlignVCenter, this);
  _label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  _label->setMinimumWidth(_label->sizeHint().width());
  _value = cardText(value, 14, QFont::Normal, 1.4285714285714286, &PexaThemeExtension::text1,
                Qt::AlignRight | Qt::AlignVCenter, this);
  _value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_label, 0);
  row->addWidget(_value, 1);
}

ElectricOverviewStatsCard::ElectricOverviewStatsCard(const QList<QWidget*>& rows, QMargins margin, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(margin);
  auto* card = new electric_cards::FilledBox(electric_cards::FilledBox::Fill::raised, 8, this);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(0);
  for (QWidget* row : rows) {
    row->setParent(card);
    column->addWidget(row);
  }
  outer->addWidget(card);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

CurrentValueItem::CurrentValueItem(const QString& label, const QString& value, std::optional<QColor> valueColor,
                                   QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  column->addWidget(cardText(label, 12, QFont::Normal, 1.8333333333333333, &PexaThemeExtension::text2,
                         Qt::AlignLeft | Qt::AlignVCenter, this));
  _value = cardText(value, 24, QFont::Medium, 1.3333333333333333, &PexaThemeExtension::text1,
                Qt::AlignLeft | Qt::AlignVCenter, this, valueColor);
  column->addWidget(_value);
}

ElectricInfoListWidget::ElectricInfoListWidget(const QList<CurrentValueItem*>& items, int columns, QWidget* parent)
    : QWidget(parent), _items(items), _columns(qMax(1, columns)) {
  for (int i = 0; i < _items.size(); ++i) {
    _items[i]->setParent(this);
    QWidget* line = nullptr;
    if (hasDividerAfter(i)) {
      line = new DividerLine(this);
      line->resize(1, 22);
    }
    _dividers.append(line);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

bool ElectricInfoListWidget::hasDividerAfter(int index) const {
  return index >= 0 && index < _items.size() - 1 && (index + 1) % _columns != 0;
}

QWidget* ElectricInfoListWidget::divider(int index) const {
  return index >= 0 && index < _dividers.size() ? _dividers.at(index) : nullptr;
}

int ElectricInfoListWidget::lineHeight() const {
  int tallest = 0;
  for (CurrentValueItem* item : _items) tallest = qMax(tallest, item->sizeHint().height());
  return qMax(tallest, 22);
}

int ElectricInfoListWidget::heightForWidth(int) const {
  const int lines = int((_items.size() + _columns - 1) / _columns);
  return lines == 0 ? 0 : lines * lineHeight() + (lines - 1) * 16;
}

QSize ElectricInfoListWidget::sizeHint() const { return {300, heightForWidth(300)}; }

void ElectricInfoListWidget::resizeEvent(QResizeEvent*) {
  const double cell = double(width()) / _columns;
  const int lineH = lineHeight();
  for (int i = 0; i < _items.size(); ++i) {
    const int line = i / _columns;
    const int column = i % _columns;
    const int left = int(std::lround(cell * column));
    const int right = int(std::lround(cell * (column + 1)));
    const int top = line * (lineH + 16);
    QWidget* rule = _dividers.at(i);
    _items[i]->setGeometry(left, top, right - left - (rule ? 1 : 0), lineH);
    if (rule) rule->setGeometry(right - 1, top + (lineH - 22) / 2, 1, 22);
  }
}

ElectricProtectionGroupCard::ElectricProtectionGroupCard(const QList<QWidget*>& children, QWidget* parent)
    : FilledBox(Fill::card, 6, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(4);
  for (QWidget* child : children) {
    child->setParent(this);
    column->addWidget(child);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

ElectricProtectionValueRow::ElectricProtectionValueRow(const QString& label, const QString& value,
                                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 9, 12, 9);
  row->setSpacing(0);
  row->addWidget(cardText(label, 14, QFont::Normal, 1.5714285714285714, &PexaThemeExtension::text1,
                      Qt::AlignLeft | Qt::AlignVCenter, this), 1);
  row->addWidget(cardText(value, 14, QFont::Normal, 1.5714285714285714, &PexaThemeExtension::text2,
                      Qt::AlignRight | Qt::AlignVCenter, this));
  row->addSpacing(8);
  row->addWidget(cardGlyph(kChevronGlyph, 16, &PexaThemeExtension::text2, this));
}

void ElectricProtectionValueRow::mouseReleaseEvent(QMouseEvent* event) {
  if (tappedInside(this, event) && _onTap) _onTap();
}

ElectricProtectionToggleRow::ElectricProtectionToggleRow(const QString& label, bool value,
                                                         std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 9, 12, 9);
  row->setSpacing(0);
  row->addWidget(cardText(label, 14, QFont::Normal, 1.5714285714285714, &PexaThemeExtension::text1,
                      Qt::AlignLeft | Qt::AlignVCenter, this), 1);
  PexaSwitch::Options options;
  options.enabled = value;
  options.onChanged = std::move(onChanged);
  _switch = new PexaSwitch(options, this);
  row->addWidget(_switch);
}

FigmaRefreshButton::FigmaRefreshButton(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"figmaRefreshButton"_s);
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  auto* content = new QWidget(this);
  content->setGeometry(pillRect());
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addStretch(1);
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kRefreshGlyph);
  glyph.size = 14;
  glyph.color = QColor(kBlue);
  row->addWidget(new GlyphIcon(glyph, content));
  _label = cardText(getLocalizations(this).commonRefresh(), 14, QFont::Normal, 1.5714285714285714,
                &PexaThemeExtension::text1, Qt::AlignLeft | Qt::AlignVCenter, content, QColor(kBlue));
  row->addWidget(_label);
  row->addStretch(1);
  setAccessibleName(getLocalizations(this).commonRefresh());
}

QRect FigmaRefreshButton::pillRect() const { return {kShadowRoom, kShadowRoom, 86, 32}; }

void FigmaRefreshButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  const QRectF pill = pillRect();
  vn::kit::paintShadow(painter, pill, 100, {.color = QColor(0, 0, 0, 26), .offset = QPointF(0, 4), .blurRadius = 10,
                                             .spreadRadius = 0});
  vn::kit::fillRoundedRect(painter, pill, 16, colors.bg4);
  vn::kit::strokeRoundedRect(painter, pill.adjusted(0.5, 0.5, -0.5, -0.5), 16, colors.border1, 1);

}

void FigmaRefreshButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

