/*
 * Supplies the upper part of a page's vertical column and a strip that turns a left press near the
 * top into a window move. The strip belongs to no layout: it filters its parent's events and takes
 * over the new width after each resize. The column function adds a leading stretch, the picture, a
 * gap and the title; the caller appends its own content and a closing stretch, and the two
 * stretches together centre the column.
 */
#include "exception_page_parts.h"

#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "asset_paths.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

ExceptionDragStrip::ExceptionDragStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(u"exceptionDragStrip"_s);
  setAttribute(Qt::WA_NoSystemBackground);
  // The parent must not be null, although QWidget itself would accept that: its width is read here
  // and the filter is installed on it.
  setGeometry(0, 0, parent->width(), kHeight);
  parent->installEventFilter(this);
  // Puts the strip above the siblings that exist now. One created later is stacked above it until
  // the next resize of the parent raises the strip again, so create the strip last.
  raise();
}

void ExceptionDragStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) vn::toolkit::WindowManagement::instance().startDragging();
  QWidget::mousePressEvent(event);
}

bool ExceptionDragStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(0, 0, parentWidget()->width(), kHeight);
    raise();
  }
  // The base returns false, so the parent still handles its own resize event.
  return QWidget::eventFilter(watched, event);
}

namespace {

QLabel* exceptionPicture(const QString& assetName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(assetName);
  label->setFixedSize(80, 80);
  QImage image = QImageReader(vn::platform::assetPath(u"assets/images/"_s + assetName + u"@3x.png"_s)).read();
  // If the file can't be read, the label stays empty but keeps its fixed 80 x 80, so the column
  // does not shift.
  if (!image.isNull()) {
    image.setDevicePixelRatio(3.0);
    // 80 px at ratio 3 need 240 image pixels. A 480 x 240 source becomes 240 x 120 and shows as 80
    // x 40, centred in the label.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(3.0);
    label->setPixmap(pixmap);
  }
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* exceptionTitle(QWidget* parent) {
  auto* title = new QLabel(parent);
  title->setObjectName(u"exceptionTitle"_s);
  QFont font = title->font();
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  return title;
}

}  // namespace

QLabel* startExceptionColumn(QVBoxLayout& layout, const QString& assetName) {
  QWidget* page = layout.parentWidget();
  layout.setContentsMargins(0, 0, 0, 0);
  layout.setSpacing(0);
  layout.addStretch(1);
  layout.addWidget(exceptionPicture(assetName, page), 0, Qt::AlignHCenter);
  layout.addSpacing(16);
  QLabel* title = exceptionTitle(page);
  layout.addWidget(title);
  return title;
}
