#pragma once

#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>

// A QR-like picture for the scenes (a pattern of modules with the three finder squares), written
// to `path`; the gallery draws its own, since a real code needs no more than a picture here.
inline bool writeSampleCode(const QString& path, int modules = 29, int scale = 8) {
  QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QRandomGenerator random(7);
  auto finder = [&](int x, int y) {
    painter.fillRect(x * scale, y * scale, 7 * scale, 7 * scale, Qt::black);
    painter.fillRect((x + 1) * scale, (y + 1) * scale, 5 * scale, 5 * scale, Qt::white);
    painter.fillRect((x + 2) * scale, (y + 2) * scale, 3 * scale, 3 * scale, Qt::black);
  };
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      const bool inFinder = (x < 8 && y < 8) || (x >= modules - 8 && y < 8) || (x < 8 && y >= modules - 8);
      if (!inFinder && random.bounded(2) == 1) painter.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    }
  }
  finder(0, 0);
  finder(modules - 7, 0);
  finder(0, modules - 7);
  painter.end();
  return image.save(path, "PNG");
}
