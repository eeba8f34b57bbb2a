#include "remote_file_utils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>

#include "icon/pexa_icon_data.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every stock file icon is a picture of the colour family.
constexpr int kPexaColorIconUnknownFile = 59033;
constexpr QRgb kPathIconColor = 0xFF7C7D80;
constexpr double kPathIconSize = 32;

QString extensionOfName(const QString& path) {
  const QString name = filePathBasename(path, true);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString mimeNameOf(const QString& path) {
  static const QMimeDatabase database;
  const QString name = filePathBasename(path, true);
  const QList<QMimeType> types = database.mimeTypesForFileName(name);
  return types.isEmpty() ? QString() : types.first().name();
}

}  // namespace

StockFileIcon RemoteFileUtils::stockIcon(const QString& extension) {
  const QString ext = extension.toLower();
  static const QHash<QString, StockFileIcon> table = [] {
    QHash<QString, StockFileIcon> icons;
    auto addPexaColorIcon = [&icons](std::initializer_list<const char16_t*> extensions, int codePoint,
                                     const QString& svg) {
      for (const char16_t* name : extensions) icons.insert(QString::fromUtf16(name), StockFileIcon{codePoint, svg});
    };
    addPexaColorIcon({u"jpg", u"jpeg", u"png", u"gif", u"bmp", u"svg"}, 59036, u"image.svg"_s);
    addPexaColorIcon({u"doc", u"docx"}, 59034, u"word.svg"_s);
    addPexaColorIcon({u"xls", u"xlsx"}, 59039, u"excel.svg"_s);
    addPexaColorIcon({u"ppt", u"pptx"}, 59038, u"ppt.svg"_s);
    addPexaColorIcon({u"pdf"}, 59037, u"pdf.svg"_s);
    addPexaColorIcon({u"zip", u"rar", u"7z", u"tar", u"gz"}, 59031, u"zip.svg"_s);
    return icons;
  }();
  return table.value(ext, StockFileIcon{kPexaColorIconUnknownFile, u"unknownFile.svg"_s});
}

CompatIcon::Options RemoteFileUtils::getIcon(const QString& extension, double size, const QColor& color) {
  const StockFileIcon stock = stockIcon(extension);
  CompatIcon::Options options;
  options.icon = PexaIconData(stock.codePoint, PexaIconData::pexaColorIconFamily());
  options.svgName = stock.svgName;
  options.size = size;
  options.color = color;
  options.fit = vn::kit::BoxFit::contain;
  return options;
}

CompatIcon::Options RemoteFileUtils::getIconByPath(const QString& path) {
  return getIcon(extensionOfName(path), kPathIconSize, QColor::fromRgba(kPathIconColor));
}

bool RemoteFileUtils::isImagePath(const QString& path) { return mimeNameOf(path).startsWith(u"image/"_s); }

bool RemoteFileUtils::isVideoPath(const QString& path) { return mimeNameOf(path).startsWith(u"video/"_s); }

bool RemoteFileUtils::isMediaPath(const QString& path) { return isImagePath(path) || isVideoPath(path); }

QString RemoteFileUtils::getMobileDownloadDir() { throw MobileDownloadDirError(); }

QStringList RemoteFileUtils::deleteExpiredAndListFiles() { return listSecondLevelEntries(getMobileDownloadDir()); }

QStringList RemoteFileUtils::listSecondLevelEntries(const QString& directory) {
  QStringList entries;
  const QDir top(directory);
  if (!top.exists()) return entries;
  const auto folders = QDir::Dirs | QDir::NoDotAndDotDot;
  for (const QFileInfo& first : top.entryInfoList(folders, QDir::Name)) {
    if (!first.exists()) continue;
    for (const QFileInfo& second : QDir(first.filePath()).entryInfoList(folders, QDir::Name)) {
      if (!second.exists()) continue;
      for (const QFileInfo& entry : QDir(second.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                                          QDir::Name)) {
        entries << entry.filePath();
      }
    }
  }
  return entries;
}

QString filePathBasename(const QString& path, bool isWindows) {
  auto isSeparator = [isWindows](QChar ch) { return ch == u'/' || (isWindows && ch == u'\\'); };
  qsizetype end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  qsizetype start = end;
  while (start > 0 && !isSeparator(path[start - 1])) --start;
  return path.mid(start, end - start);
}
