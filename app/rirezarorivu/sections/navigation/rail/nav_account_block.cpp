/*
 * Builds the plan icon and, in the drawer layout only, a self-painted name area beside it, each
 * with its own tap callback and optional tooltip. Whether `_name` exists is what tells the
 * expanded form from the collapsed one: placement and the arrow and subtitle queries all depend on
 * it. The children sit in no layout, so `place()` positions them at construction and after each
 * resize.
 */
#include "nav_account_block.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

namespace {

constexpr int kHeight = 64;
constexpr int kLeft = 24;
constexpr int kNameGap = 8;
constexpr int kRight = 12;
constexpr int kArrowSize = 12;

// Taps on a child that paints itself.
void onTap(QWidget* widget, std::function<void()> tap) {
  auto* interaction = new vn::kit::KitInteraction(widget, {});
  // The callback may be empty; a tap then does nothing.
  interaction->onTap = [tap = std::move(tap)] {
    if (tap) tap();
  };
}

// Stands in for the plan icon until the account centre gives one.
class StandInServiceIcon final : public QWidget {
 public:
  explicit StandInServiceIcon(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.primaryLight);
    painter.drawEllipse(QRectF(rect()));
    // An inset of 8 on each side leaves a 16-pixel glyph in the 32-pixel circle.
    PexaIconFonts::paint(painter, QRectF(rect()).adjusted(8, 8, -8, -8), PexaIconData(0xE6ED), colors.primary);
  }
};

// The name, plan and arrow of the expanded block.
class AccountName final : public QWidget {
 public:
  AccountName(QString label, std::optional<QString> subtitle, bool arrow, QWidget* parent)
      : QWidget(parent), _label(std::move(label)), _subtitle(std::move(subtitle)), _arrow(arrow) {
    setObjectName(QStringLiteral("navAccountName"));
    // Drawn, not a label: screen readers (and the window's test seam) read the name from here.
    setAccessibleName(_label);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    // The arrow takes its 12 pixels plus a gap of 4 from the text, so a long name is cut before it
    // reaches the arrow.
    const int textWidth = width() - (_arrow ? kArrowSize + 4 : 0);
    const QFont bold = vn::kit::font(this, 14, QFont::Bold);
    const QFont small = vn::kit::font(this, 12);
    const int lineHeight = QFontMetrics(bold).height();
    const int subtitleHeight = _subtitle ? QFontMetrics(small).height() : 0;
    // Centres one or two lines as a block. In a height of 40 with lines of 18 and 15, the top is
    // (40 - 33) / 2 = 3; without a subtitle it is 11.
    const int top = (height() - lineHeight - subtitleHeight) / 2;
    painter.setFont(bold);
    painter.setPen(colors.text1);
    painter.drawText(QRect(0, top, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(bold).elidedText(_label, Qt::ElideRight, textWidth));
    if (_subtitle) {
      painter.setFont(small);
      painter.setPen(colors.text3);
      painter.drawText(QRect(0, top + lineHeight, textWidth, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(small).elidedText(*_subtitle, Qt::ElideRight, textWidth));
    }
    if (_arrow) {
      // The arrow sits flush with the right edge, centred on the whole height rather than on the
      // name's line.
      const QRectF square(width() - kArrowSize, (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize);
      PexaIconFonts::paint(painter, square, PexaIconData(NavAccountBlock::kArrowGlyph), colors.text3);
    }
  }

 private:
  QString _label;
  std::optional<QString> _subtitle;
  bool _arrow;
};

}  // namespace

NavAccountBlock::NavAccountBlock(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("navAccountBlock"));
  // A supplied factory gets this block as parent and has to return a widget, since the next lines
  // use the result at once. Whatever size it comes with, it is fixed to 32 by 32.
  _icon = _options.serviceIcon ? _options.serviceIcon(this) : new StandInServiceIcon(this);
  _icon->setFixedSize(kIconSize, kIconSize);
  _icon->setCursor(Qt::PointingHandCursor);
  onTap(_icon, _options.onServiceIconTap);
  const PexaNavigationDestination& account = _options.destination;
  if (account.tooltip && !account.tooltip->isEmpty()) {
    _iconTooltip = new vn::kit::KitHoverTooltip(_icon, {.message = *account.tooltip, .waitMs = kTooltipWaitMs});
  }
  if (_options.layout == PexaNavigationType::drawer) {
    // An empty subtitle is treated as none, so it reserves no line and the name stays vertically
    // centred. `showsSubtitle()` applies the same test.
    const std::optional<QString> subtitle =
        account.subtitle && !account.subtitle->isEmpty() ? account.subtitle : std::nullopt;
    _name = new AccountName(account.label, subtitle, _options.signedIn, this);
    onTap(_name, _options.onNameTap);
    // `toUcs4()` counts code points, so a character stored as a surrogate pair counts once. A name
    // of exactly five gets no tooltip, one of six does, whether or not the painted text is cut.
    if (account.label.toUcs4().size() > kTooltipAfterChars) {
      _nameTooltip = new vn::kit::KitHoverTooltip(_name, {.message = account.label, .waitMs = kTooltipWaitMs});
    }
  }
  // Needs `_icon` and, in the drawer layout, `_name` to be set already.
  place();
}

NavAccountBlock::~NavAccountBlock() = default;

bool NavAccountBlock::showsArrow() const { return _name != nullptr && _options.signedIn; }

bool NavAccountBlock::showsSubtitle() const {
  return _name != nullptr && _options.destination.subtitle && !_options.destination.subtitle->isEmpty();
}

QSize NavAccountBlock::sizeHint() const { return {pexaNavigationRailWidth(_options.layout), kHeight}; }

void NavAccountBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void NavAccountBlock::place() {
  const int top = (height() - kIconSize) / 2;
  // Without a name area the icon is centred in the width.
  if (_name == nullptr) {
    _icon->move((width() - kIconSize) / 2, top);
    return;
  }
  _icon->move(kLeft, top);
  const int left = kLeft + kIconSize + kNameGap;
  // In the 64-pixel block the icon's top is 16, so the name area runs from y 12 for 40 pixels, 4
  // beyond the icon at each end. It starts at x 24 + 32 + 8 = 64; at a width of 200 it is 200 - 12
  // - 64 = 124 wide. The lower bound of 0 keeps a very narrow block from giving a negative width.
  _name->setGeometry(left, top - 4, std::max(0, width() - kRight - left), kIconSize + 8);
}
