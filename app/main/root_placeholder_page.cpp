#include "root_placeholder_page.h"

#include <QtGui/QPainter>

#include "pexa_theme_function.h"

namespace vn::app {

RootPlaceholderPage::RootPlaceholderPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rootPlaceholderPage"));
}

void RootPlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  painter.fillRect(rect(), colors.bg2);
  QFont title = font();
  title.setPixelSize(28);
  painter.setFont(title);
  painter.setPen(colors.text1);
  painter.drawText(rect(), Qt::AlignCenter, window()->windowTitle());
}

}  // namespace vn::app
