#include "fold_list_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "ctrl_status_header_widget.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

FoldListWidget::FoldListWidget(CtrlStatusHeaderWidget* row, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _row(row), _onTap(std::move(onTap)) {
  setObjectName(u"ctrlFoldList"_s);
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  if (_row != nullptr) {
    _row->setParent(this);
    _row->setGeometry(0, 0, kWidth, CtrlStatusHeaderWidget::kHeight);
  }
}

FoldListWidget::~FoldListWidget() = default;

void FoldListWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void FoldListWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  painter.setPen(QPen(colors.border2, 1));
  // The farther card first, so the nearer one covers its top.
  const int row = CtrlStatusHeaderWidget::kHeight;
  painter.setBrush(colors.bg4);
  painter.drawRoundedRect(QRectF(24.5, 16.5, kWidth - 49, row - 1), 8, 8);
  painter.setBrush(colors.bg4);
  painter.drawRoundedRect(QRectF(12.5, 8.5, kWidth - 25, row - 1), 8, 8);
}
