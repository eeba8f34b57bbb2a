/*
 * Lays out one row, once, in the constructor: two side parts of equal fixed width and a title that
 * takes what is left between them. The equal sides keep the title centred on the whole header
 * whichever button is shown. The layout kind decides which part gets a button, so at most one of
 * the two exists, and either one runs the same onBack. The buttons paint themselves and get hover
 * and taps from a KitInteraction.
 */
#include "stack_page/pexa_page_header.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

namespace {

// A 32 by 32 button of the header: its glyph centred, filled primaryLight while hovered.
class HeaderButton final : public QWidget {
 public:
  // Without a colour the glyph takes the theme's text1, looked up at each paint rather than stored
  // here.
  HeaderButton(PexaIconData glyph, double glyphSize, std::optional<QColor> color, std::function<void()> onTap,
               QWidget* parent)
      : QWidget(parent), _glyph(glyph), _glyphSize(glyphSize), _color(color) {
    PexaIconFonts::ensureLoaded();
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    _interaction = new KitInteraction(this, {.takesTaps = true});
    _interaction->onTap = std::move(onTap);
  }
  bool isHovered() const { return _interaction->hovered(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    if (_interaction->hovered()) vn::kit::fillRoundedRect(painter, rect(), 4, colors.primaryLight);
    // The glyph's square is centred in the button: a 12 glyph in 32 starts at (32 - 12) / 2 = 10,
    // a 24 glyph at 4.
    const QRectF square((width() - _glyphSize) / 2, (height() - _glyphSize) / 2, _glyphSize, _glyphSize);
    PexaIconFonts::paint(painter, square, _glyph, _color.value_or(colors.text1));
  }

 private:
  PexaIconData _glyph;
  double _glyphSize;
  std::optional<QColor> _color;
  KitInteraction* _interaction = nullptr;
};

QWidget* emptyBox(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedSize(10, 10);
  return box;
}

}  // namespace

PexaPageHeader::PexaPageHeader(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  _left = new QWidget(this);
  _left->setFixedWidth(kSideWidth);
  auto* left = new QHBoxLayout(_left);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  if (_options.showBack && _options.isHandset) {
    left->addSpacing(8);
    // The icon theme's size and colour.
    _back = new HeaderButton(PexaIconData(0xE67E), 24, std::nullopt, _options.onBack, _left);
    left->addWidget(_back, 0, Qt::AlignVCenter);
  }
  left->addWidget(emptyBox(_left), 0, Qt::AlignVCenter);
  left->addStretch(1);
  row->addWidget(_left);

  _title = new vn::kit::KitText({.text = _options.title.value_or(QString()),
                                 .style = {.size = _options.isHandset ? 16.0 : 20.0, .weight = QFont::DemiBold},
                                 .alignment = Qt::AlignCenter, .maxLines = 1, .wrap = false},
                                this);
  // Ignored keeps a long title's size hint from widening the row; the title gets only the space
  // between the sides, 240 in a 400-wide header.
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_title, 1);

  _right = new QWidget(this);
  _right->setFixedWidth(kSideWidth);
  auto* right = new QHBoxLayout(_right);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  // The stretch comes first so that the close button and the trailing component are pushed to the
  // right end.
  right->addStretch(1);
  if (_options.showBack && !_options.isHandset) {
    _close = new HeaderButton(PexaIconData(0xE6BC), 12, QColor::fromRgba(0xFF484848), _options.onBack, _right);
    right->addWidget(_close, 0, Qt::AlignVCenter);
  }
  // Adding the trailing widget to this layout makes it a child of the right part, which deletes it
  // along with the header.
  right->addWidget(_options.trailing != nullptr ? _options.trailing : emptyBox(_right), 0, Qt::AlignVCenter);
  row->addWidget(_right);
}

PexaPageHeader::~PexaPageHeader() = default;
