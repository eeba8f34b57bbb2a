#include "file_system_cursor.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt has no one-sided resize shapes: a bar with one arrow, pointing away from it.
QCursor oneSidedResizeCursor(bool pointsLeft) {
  constexpr int kSide = 24;
  QPixmap picture(kSide, kSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  const double mid = kSide / 2.0;
  if (pointsLeft) {
    arrow.moveTo(3, mid);
    arrow.lineTo(10, mid - 6);
    arrow.lineTo(10, mid - 2);
    arrow.lineTo(15, mid - 2);
    arrow.lineTo(15, mid + 2);
    arrow.lineTo(10, mid + 2);
    arrow.lineTo(10, mid + 6);
  } else {
    arrow.moveTo(kSide - 3, mid);
    arrow.lineTo(kSide - 10, mid - 6);
    arrow.lineTo(kSide - 10, mid - 2);
    arrow.lineTo(kSide - 15, mid - 2);
    arrow.lineTo(kSide - 15, mid + 2);
    arrow.lineTo(kSide - 10, mid + 2);
    arrow.lineTo(kSide - 10, mid + 6);
  }
  arrow.closeSubpath();
  const QRectF bar(pointsLeft ? 16 : kSide - 19, 4, 3, kSide - 8);
  arrow.addRect(bar);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(Qt::black);
  painter.drawPath(arrow);
  painter.end();
  return QCursor(picture, static_cast<int>(mid), static_cast<int>(mid));
}

}  // namespace

std::optional<QCursor> fileSystemCursor(const QString& kind) {
  if (kind == u"basic"_s) return QCursor(Qt::ArrowCursor);
  if (kind == u"resizeColumn"_s) return QCursor(Qt::SplitHCursor);
  if (kind == u"resizeLeftRight"_s) return QCursor(Qt::SizeHorCursor);
  if (kind == u"copy"_s) return QCursor(Qt::DragCopyCursor);
  if (kind == u"resizeLeft"_s) return oneSidedResizeCursor(true);
  if (kind == u"resizeRight"_s) return oneSidedResizeCursor(false);
  return std::nullopt;
}

bool activateFileSystemCursor(const QString& kind) {
  const std::optional<QCursor> cursor = fileSystemCursor(kind);
  if (!cursor) return false;
  if (kind == u"basic"_s) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return true;
  }
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(*cursor);
  } else {
    QGuiApplication::setOverrideCursor(*cursor);
  }
  return true;
}
