#pragma once

#include <QtCore/QString>

#include <stdexcept>

// The closure record the local service announces, decoded from its JSON text.
struct VersionClosureInfo {
  // 1: the version will close (notice); 2: the version is closed.
  int type = 0;
  QString title;
  QString content;
  bool isupgrade = false;
  QString linkname;
  QString link;

  // Throws std::invalid_argument for a text that is not JSON; JSON that is no object reads as {}.
  static VersionClosureInfo fromJsonText(const QString& text);
};
