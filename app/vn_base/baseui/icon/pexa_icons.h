#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include "icon/pexa_icon_data.h"

// Glyphs of the PexaIcon font by name, from the font's description "iconfont.json" (its "glyphs"
// records: "font_class" is the name, "unicode" the code point in hexadecimal without prefix).
// Engine-wide; the window roots load it when they start.
class PexaIcons final {
 public:
  PexaIcons() = delete;

  // The description, relative to the assets folder.
  static QString descriptionAsset();

  // Reads the description again (on a worker thread) and takes its records. A missing or broken
  // file keeps the records already taken; it is logged, not reported.
  static QCoro::Task<> loadJsonData();
  // The glyph of `name`; 0xE6F7 for a name no record has (unless a record has the empty name) or
  // a code that is not hexadecimal, and for every name before the first load.
  static PexaIconData getIcon(const QString& name);

  static const QList<QVariantMap>& iconfontData();
  // Back to the state before any load (tests).
  static void resetForTesting();
};
