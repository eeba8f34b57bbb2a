/*
 * Builds a notice bar from its options: a first line with glyph, text and optional action, then an
 * indented content text and a close glyph when asked for. The style is picked once from the type.
 * The close glyph stands outside the layouts and is placed on each resize. A tap on it runs
 * dismissNotice(), which clears a flag that setVisible() consults from then on.
 */
#include "notice/pexa_notice.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

namespace {

constexpr double kNoticeRadius = 6;
constexpr int kIconBox = 16;
constexpr int kIconGap = 8;
// Equals the glyph box plus its gap, 16 + 8, so the content starts under the first line's text.
constexpr int kContentIndent = 24;
constexpr int kContentGap = 4;
constexpr int kCloseBox = 12;
constexpr int kCloseTop = 13;
constexpr int kCloseRight = 12;
constexpr double kCloseGlyph = 10;

// The close glyph in a 12 by 12 tap target.
class NoticeCloseGlyph final : public QWidget {
 public:
  NoticeCloseGlyph(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    PexaIconFonts::ensureLoaded();
    setFixedSize(kCloseBox, kCloseBox);
    setCursor(Qt::PointingHandCursor);
    auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    interaction->onTap = std::move(onTap);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Centres the glyph: (12 - 10) / 2 leaves 1 pixel on each side.
    const double offset = (kCloseBox - kCloseGlyph) / 2;
    PexaIconFonts::paint(painter, QRectF(offset, offset, kCloseGlyph, kCloseGlyph), PexaGlyphs::closeSmall(),
                         vn::kit::theme(this).text1);
  }
};

}  // namespace

PexaNotice::PexaNotice(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _style(NoticeWidgetStyle::forType(_options.type)) {
  const bool hasContent = _options.content.has_value();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(hasContent ? NoticeWidgetStyle::contentPadding() : NoticeWidgetStyle::noContentPadding());
  column->setSpacing(0);

  auto* line = new QHBoxLayout();
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  _icon = new GlyphIcon({.icon = _style.icon, .size = kIconBox, .color = _style.iconColor}, this);
  _icon->setFixedSize(kIconBox, kIconBox);
  line->addWidget(_icon, 0, Qt::AlignVCenter);
  line->addSpacing(kIconGap);
  // The look depends on whether there is content, not on the title: a notice with only a title
  // uses the smaller content look.
  _firstLine = new vn::kit::KitText(
      {.text = _options.title.value_or(_options.content.value_or(QString())),
       .style = hasContent ? NoticeWidgetStyle::titleStyle() : NoticeWidgetStyle::contentStyle(),
       .colorRole = &PexaThemeExtension::text1},
      this);
  line->addWidget(_firstLine, 1);
  if (_options.action != nullptr) line->addWidget(_options.action, 0, Qt::AlignVCenter);
  // Joining the column also makes the action widget a child of this notice.
  column->addLayout(line);

  if (hasContent) {
    column->addSpacing(kContentGap);
    _content = new vn::kit::KitText({.text = *_options.content,
                                     .style = NoticeWidgetStyle::contentStyle(),
                                     .colorRole = &PexaThemeExtension::text2},
                                    this);
    auto* indented = new QHBoxLayout();
    indented->setContentsMargins(kContentIndent, 0, 0, 0);
    indented->addWidget(_content);
    column->addLayout(indented);
  }

  if (_options.showClose) {
    _close = new NoticeCloseGlyph([this] { dismissNotice(); }, this);
    // No layout keeps room for the glyph, so it is raised to stay tappable above the texts and the
    // action.
    _close->raise();
  }
}

PexaNotice::~PexaNotice() = default;

// Once dismissed, a later show() ends up here with _visible false and the notice stays hidden.
void PexaNotice::setVisible(bool visible) { QWidget::setVisible(visible && _visible); }

void PexaNotice::dismissNotice() {
  // The owner's action first; it may rebuild the page, the notice hides either way.
  const std::function<void()> onClose = _options.onClose;
  // The notice must still exist when the callback returns, since its members are used next.
  if (onClose) onClose();
  _visible = false;
  hide();
}

void PexaNotice::resizeEvent(QResizeEvent*) {
  // Counted from the right edge: at width 300 the left side is at 300 - 12 - 12 = 276.
  if (_close != nullptr) _close->move(width() - kCloseRight - kCloseBox, kCloseTop);
}

void PexaNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kNoticeRadius, _style.backgroundColor);
}
