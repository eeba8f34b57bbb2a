#include "app_item_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>

#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

AppItemWidget::AppItemWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"AppItemWidget"_s);
  setFixedSize(kBox, kBox);
  setAttribute(Qt::WA_Hover);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString icon = _options.app.icon.value_or(QString());
  const int size = _options.iconSize;
  if (icon.isEmpty()) {
    _icon = AppListIconMixin::buildDefaultAppIcon(this, size);
  } else if (_options.isNetworkIcon) {
    _icon = AppListIconMixin::buildNetworkAppIcon(icon, this, size);
  } else {
    _icon = AppListIconMixin::buildAssetAppIcon(icon, this, size);
  }
  // The picture never takes the pointer: the cell does.
  _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(_icon, 0, 0, Qt::AlignCenter);
  setToolTip(_options.app.appName.value_or(QString()));
}

AppItemWidget::~AppItemWidget() = default;

QSize AppItemWidget::sizeHint() const { return {kBox, kBox}; }

QColor AppItemWidget::highlightColor() const {
  if (!_hovered) return Qt::transparent;
  const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
  return _options.dimmed ? theme.fill1 : theme.fill2;
}

void AppItemWidget::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void AppItemWidget::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void AppItemWidget::mousePressEvent(QMouseEvent* event) {
  // A secondary press goes on to the menu wrapper.
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void AppItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  if (rect().contains(event->position().toPoint()) && _options.onTap) _options.onTap(_options.app);
}

void AppItemWidget::paintEvent(QPaintEvent*) {
  const QColor fill = highlightColor();
  if (fill.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
