/*
 * Asks for one of two screen modes with a pair of cards on a dimmed background and reports the
 * answer through a callback. The cards handle the mouse, but the hover state lives in the guide: a
 * card reports entering and leaving, and the guide then tells both cards which border to fade to.
 * A left click goes straight from the card to the callback; the guide does not hide or delete
 * itself afterwards.
 */
#include "rd_split_screen_guide_widget.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBorderWidth = 2;
constexpr int kAnimationMs = 200;
const QColor kCardFill(0x2B, 0x2B, 0x2D);

// The labels let mouse events through, so hovering and clicking act on the widget beneath them.
QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool medium = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  if (medium) font.setWeight(QFont::Medium);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignHCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// One choice: picture, title and tip in a dark box whose border turns blue under the mouse.
class RdSplitScreenGuideWidget::Card final : public QWidget {
 public:
  // The guide is both the parent and the back pointer, so `_guide` stays valid for as long as the
  // card takes events.
  Card(int index, const QString& picture, QSize pictureSize, const QString& title, const QString& tip,
       RdSplitScreenGuideWidget* guide)
      : QWidget(guide), _index(index), _guide(guide), _border(QColor::fromRgba(kIdleBorder)) {
    setFixedSize(kCardWidth, kCardHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 24, 12, 16);
    column->setSpacing(0);
    auto* image = new QLabel(this);
    const QPixmap pixmap(vn::platform::assetPath(picture));
    // A picture that can't be loaded leaves an empty label of the same fixed size, so the texts
    // below keep their place.
    if (!pixmap.isNull()) {
      // Scaled in device pixels and then marked with the ratio, to stay sharp on dense screens: at
      // ratio 2 a 68 x 48 picture is fitted into 136 x 96 pixels and still takes up 68 x 48 in the
      // layout.
      QPixmap scaled = pixmap.scaled(pictureSize * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      scaled.setDevicePixelRatio(devicePixelRatioF());
      image->setPixmap(scaled);
    }
    image->setFixedSize(pictureSize);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(textLabel(title, 14, Qt::white, this, true));
    column->addSpacing(8);
    QLabel* tipLabel = textLabel(tip, 12, QColor(0xC9, 0xCD, 0xD4), this);
    tipLabel->setWordWrap(true);
    column->addWidget(tipLabel);
    column->addStretch(1);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(kAnimationMs);
    // Each step stores the colour in between, so border() reports what is painted now and not the
    // target.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      _border = value.value<QColor>();
      update();
    });
  }

  QColor border() const { return _border; }

  void setHighlighted(bool on) {
    const QColor target = QColor::fromRgba(on ? kHoverBorder : kIdleBorder);
    _animation->stop();
    // Starting from the current colour keeps a fade that is reversed halfway from jumping.
    _animation->setStartValue(_border);
    _animation->setEndValue(target);
    // Hidden guides (and tests without a display) see the end state at once.
    if (!isVisible()) {
      _border = target;
      update();
      return;
    }
    _animation->start();
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    QWidget::enterEvent(event);
    // Reported to the guide instead of highlighting here, because the other card has to fade back
    // too.
    _guide->setHoverIndex(_index);
  }
  void leaveEvent(QEvent* event) override {
    QWidget::leaveEvent(event);
    // Only the card that still counts as hovered may clear the hover; otherwise a late leave would
    // wipe out the card entered since.
    if (_guide->hoverIndex() == _index) _guide->setHoverIndex(-1);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release reaches the card that was pressed even when the pointer has moved away, so
    // letting go outside the box cancels the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _guide->_onSelect) {
      _guide->_onSelect(_index == 1);
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box is inset by half the border: a 200 x 169 card draws
    // a 198 x 167 path and the 2 pixel line ends at the widget's edge instead of being cut.
    const QRectF box = QRectF(rect()).adjusted(kBorderWidth / 2.0, kBorderWidth / 2.0, -kBorderWidth / 2.0,
                                               -kBorderWidth / 2.0);
    painter.setPen(QPen(_border, kBorderWidth));
    painter.setBrush(kCardFill);
    painter.drawRoundedRect(box, 8, 8);
  }

 private:
  int _index;
  RdSplitScreenGuideWidget* _guide;
  QColor _border;
  QVariantAnimation* _animation = nullptr;
};

// The stretches above, below and on both sides keep the title and cards centred at any window
// size.
RdSplitScreenGuideWidget::RdSplitScreenGuideWidget(std::function<void(bool isSplit)> onSelect, QWidget* parent)
    : QWidget(parent), _onSelect(std::move(onSelect)) {
  setObjectName(u"splitScreenGuide"_s);
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  QLabel* title = textLabel(texts.rdMenuScreenModeSelect(), 16, Qt::white, this, true);
  title->setObjectName(u"splitScreenGuideTitle"_s);
  column->addWidget(title);
  column->addSpacing(32);
  auto* row = new QHBoxLayout;
  row->setSpacing(40);
  row->addStretch(1);
  // The position in `_cards` must equal the index given to the card, since hover and selection
  // both go by that index.
  _cards[0] = new Card(0, u"assets/images/split_screen_guide_single.png"_s, QSize(68, 48),
                       texts.rdMenuScreenModeSingle(), texts.rdMenuScreenModeSingleTips(), this);
  _cards[0]->setObjectName(u"splitScreenGuideSingle"_s);
  _cards[1] = new Card(1, u"assets/images/split_screen_guide_split.png"_s, QSize(86, 48),
                       texts.rdMenuScreenModeSplit(), texts.rdMenuScreenModeSplitTips(), this);
  _cards[1]->setObjectName(u"splitScreenGuideSplit"_s);
  row->addWidget(_cards[0]);
  row->addWidget(_cards[1]);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
}

RdSplitScreenGuideWidget::~RdSplitScreenGuideWidget() = default;

// Any index but 0 and 1 gives null, so the -1 of hoverIndex() can be passed in directly.
QWidget* RdSplitScreenGuideWidget::card(int index) const { return index == 0 || index == 1 ? _cards[index] : nullptr; }

// An index without a card gives an invalid QColor.
QColor RdSplitScreenGuideWidget::cardBorder(int index) const {
  return index == 0 || index == 1 ? _cards[index]->border() : QColor();
}

// An unchanged index returns early and leaves a running fade alone. Going from 0 to 1 fades card 0
// back and card 1 up in one call; -1 fades both to idle.
void RdSplitScreenGuideWidget::setHoverIndex(int index) {
  if (index == _hoverIndex) return;
  _hoverIndex = index;
  for (int i = 0; i < 2; ++i) _cards[i]->setHighlighted(i == index);
}

void RdSplitScreenGuideWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Black at 178 of 255, about 70 percent, so the view behind stays faintly visible.
  painter.fillRect(rect(), QColor(0, 0, 0, 178));
}
