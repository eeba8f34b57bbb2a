#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QRgb>

#include <cmath>

// What the file scenes' photographs share: the gallery's picture with the places it reported,
// and the colour a half-strength layer shows over its ground.
namespace file_gallery_screen {

struct Grab {
  QImage picture;
  QHash<QString, QRect> items;
  QString output;
};

inline QRgb blend(QRgb over, double alpha, QRgb under) {
  const auto channel = [alpha](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
  return qRgb(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
              channel(qBlue(over), qBlue(under)));
}

}  // namespace file_gallery_screen
