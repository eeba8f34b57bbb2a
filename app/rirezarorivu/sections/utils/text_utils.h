#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

// Shortening of texts to a width, measured on one line.
class TextUtils final {
 public:
  TextUtils() = delete;

  // `path` unchanged when it fits `maxWidth`; otherwise its middle components give way one by
  // one, from the one before the file name towards the root: the first becomes "......", the
  // following ones disappear, until the text fits. The root and the file name always stay, so a
  // path of fewer than three components comes back unchanged and one that never fits comes back
  // as root, "......" and file name. Components are separated by "/" (a leading "/" is the root).
  static QString getShowPath(const QString& path, const QFont& font, qreal maxWidth);
};
