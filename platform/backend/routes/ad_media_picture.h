#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace vn::backend {

// An ad picture of the stand-in: "<position key>-<width>x<height>.png".
struct AdPictureName {
  QString key;
  int width = 0;
  int height = 0;
};

// None for any other name, or a side outside 1..2000.
std::optional<AdPictureName> parseAdPictureName(const QString& fileName);

// A PNG of that size with the key and the size written on it, so a screen shows which slot got
// which picture.
QByteArray drawAdPicture(const AdPictureName& name);

}  // namespace vn::backend
