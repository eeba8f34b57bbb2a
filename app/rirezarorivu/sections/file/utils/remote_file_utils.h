#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <stdexcept>

#include "icon/compat_icon.h"

// A stock file icon: a glyph of the colour icon font with its drawn fallback.
struct StockFileIcon {
  int codePoint = 0;
  QString svgName;
};

// The download folder of the phone layout does not exist on this system.
class MobileDownloadDirError final : public std::runtime_error {
 public:
  MobileDownloadDirError() : std::runtime_error("getMobileDownloadDir Not support") {}
};

class RemoteFileUtils final {
 public:
  RemoteFileUtils() = delete;

  // By the lower-case extension without the dot; any other extension gets the unknown-file icon.
  static StockFileIcon stockIcon(const QString& extension);
  static CompatIcon::Options getIcon(const QString& extension, double size, const QColor& color);
  // The icon of the file name's extension (after its last "."), 32 px, grey.
  static CompatIcon::Options getIconByPath(const QString& path);
  // By the MIME type the file name's extension maps to; false for an unknown extension.
  static bool isImagePath(const QString& path);
  static bool isVideoPath(const QString& path);
  static bool isMediaPath(const QString& path);
  // Throws MobileDownloadDirError here.
  [[noreturn]] static QString getMobileDownloadDir();
  // The entries of every second-level folder of the download folder; deletes nothing. Throws
  // MobileDownloadDirError here, as its folder is the one above.
  static QStringList deleteExpiredAndListFiles();
  // The same walk over a given folder: empty when it does not exist.
  static QStringList listSecondLevelEntries(const QString& directory);
};

// The last component of a path; trailing separators are ignored. Windows: "\" and "/" separate.
QString filePathBasename(const QString& path, bool isWindows);
