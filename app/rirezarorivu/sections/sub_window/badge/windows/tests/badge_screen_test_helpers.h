/*
 * Reads reported rectangles and classifies pixels by colour, for tests that look for drawn content
 * in a captured window.
 */
#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include <functional>

#include "virtual_display.h"

// Pixel tests the badge windows' photographs share.
namespace badge_screen {

inline QRect rectFrom(const QJsonObject& report, const QString& name) {
  return vn::test::rectFromReport(report.value(name).toObject());
}

// The predicate keeps its own copy of the ground colour, so it can outlive the caller's variable.
inline std::function<bool(QRgb)> inkOn(QRgb ground) {
  return [ground](QRgb pixel) { return !vn::test::nearColor(pixel, ground, 40); };
}
// The limits are strict: blue 181 can pass, blue 180 cannot.
inline bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 170; }
inline bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 110 && qBlue(pixel) < 130; }

}  // namespace badge_screen
