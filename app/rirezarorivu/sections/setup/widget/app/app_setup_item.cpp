#include "app_setup_item.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void colourLabel(QLabel* label, const QColor& colour, int pixelSize) {
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

AppSetupItemWidget::AppSetupItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"appSetupItem"_s);
  setAttribute(Qt::WA_Hover);
  if (_options.onTap) setCursor(Qt::PointingHandCursor);
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, _options.topMargin + 14, 16, 14);
  row->setSpacing(12);
  auto* block = new QVBoxLayout;
  block->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  _title = new QLabel(_options.title, this);
  _title->setObjectName(u"appSetupItemTitle"_s);
  _title->setWordWrap(true);
  colourLabel(_title, theme.text1, 15);
  line->addWidget(_title, 1);
  _trailing = _options.trailing;
  if (_trailing == nullptr) {
    GlyphIcon::Options arrow;
    arrow.icon = PexaIconData(kArrowGlyph);
    arrow.size = 16;
    arrow.themeColor = [](const PexaThemeExtension& palette) { return palette.text3; };
    _trailing = new GlyphIcon(std::move(arrow));
    _trailing->setObjectName(u"appSetupItemArrow"_s);
  }
  _trailing->setParent(this);
  line->addWidget(_trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
  block->addLayout(line);
  if (_options.description) {
    _description = new QLabel(*_options.description, this);
    _description->setObjectName(u"appSetupItemDescription"_s);
    _description->setWordWrap(true);
    colourLabel(_description, theme.text3, 12);
    block->addWidget(_description);
  }
  row->addLayout(block, 1);
  _extra = _options.extra;
  if (_extra != nullptr) {
    _extra->setParent(this);
    row->addWidget(_extra, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
}

QRect AppSetupItemWidget::blockRect() const { return rect().adjusted(0, _options.topMargin, 0, 0); }

void AppSetupItemWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  painter.fillRect(blockRect(), _pressed ? theme.fill3 : theme.bg2);
}

void AppSetupItemWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && blockRect().contains(event->position().toPoint())) {
    setPressed(true);
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void AppSetupItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = _pressed;
  setPressed(false);
  if (event->button() != Qt::LeftButton || !wasPressed) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  if (!blockRect().contains(event->position().toPoint())) return;
  // The action may delete this row.
  const std::function<void()> tap = _options.onTap;
  if (tap) tap();
}

void AppSetupItemWidget::leaveEvent(QEvent* event) {
  // A pointer that leaves while down cancels the tap.
  setPressed(false);
  QWidget::leaveEvent(event);
}

void AppSetupItemWidget::setPressed(bool pressed) {
  if (_pressed == pressed) return;
  _pressed = pressed;
  update();
}
