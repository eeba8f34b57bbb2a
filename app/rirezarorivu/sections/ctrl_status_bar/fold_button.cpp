#include "fold_button.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kFoldGlyph = 60499;
}

FoldButton::FoldButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"ctrlFoldButton"_s);
  setFixedHeight(24);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(4);
  _label = new QLabel(l10n().collapse(), this);
  QFont font = _label->font();
  font.setPixelSize(12);
  _label->setFont(font);
  row->addWidget(_label);
  _icon = new GlyphIcon({.icon = PexaIconData(kFoldGlyph), .size = 12}, this);
  row->addWidget(_icon);
  restyle();
}

FoldButton::~FoldButton() = default;

QString FoldButton::text() const { return _label->text(); }

void FoldButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _hovered = true;
  restyle();
}

void FoldButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  restyle();
}

void FoldButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void FoldButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  painter.setPen(QPen(colors.border1, 1));
  painter.setBrush(_hovered ? colors.primaryLight : colors.bg4);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void FoldButton::restyle() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QColor colour = _hovered ? colors.primary : colors.text2;
  QPalette palette = _label->palette();
  palette.setColor(QPalette::WindowText, colour);
  _label->setPalette(palette);
  _icon->setColor(colour);
  update();
}
