#include "file_listings.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "file_transfers.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr qint64 kListingEpochTicks = 116444736000000000LL;  // FILETIME of 1970-01-01
constexpr qint64 kListingTicksPerMs = 10000;
constexpr qint64 kListingHidden = 0x2;
constexpr qint64 kListingDirectory = 0x10;
constexpr qint64 kListingArchive = 0x20;
constexpr qint64 kListingFixedDrive = 3;

// Small distinct pictures by kind at the size a desktop delivers its small icons (16 px): folder,
// drive, picture, text, any other file.
const QString kIconFolder =
    u"iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAJElEQVR42mNgGB7g63bt/9gw/Qz4f8L2Pzl41IBRA1AMGFAAAG12nZIcumduAAAAAElFTkSuQmCC"_s;
const QString kIconDrive =
    u"iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAKklEQVR42mNgGAXUAV39M/+Tg1EM2LHnCEl4iBqgdyQLjGnjAopiYYQDAEizJYL5HAnjAAAAAElFTkSuQmCC"_s;
const QString kIconOther =
    u"iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAALUlEQVR42mNgoCaoqW34TwzGa8CXr9/x4iFiwKzZ87DiUS+MeoFoAyjKTOQAAIZbzWb7/Qi2AAAAAElFTkSuQmCC"_s;
const QString kIconPicture =
    u"iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAOElEQVR42mNgGDTAuu/Vf1IwVgPuvvtPFCbZgK/btcF44Ayg2Av0NUB5QzRePAQMoCgMKErKAwYAKjfGwPghFSAAAAAASUVORK5CYII="_s;
const QString kIconText =
    u"iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAALUlEQVR42mNgoCaoqW34TwzGa8CXr9/x4iFigHXfK6x41AujXiDaAIoyEzkAADAZyyYv6y0jAAAAAElFTkSuQmCC"_s;

enum class ListingStyle { windows, posix };

qint64 listingFileTime(const QDateTime& time) {
  return time.isValid() ? kListingEpochTicks + time.toMSecsSinceEpoch() * kListingTicksPerMs : 0;
}

QString listingIcon(const QFileInfo& info) {
  if (info.isDir()) return kIconFolder;
  static const QStringList pictures{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s, u"webp"_s};
  static const QStringList texts{u"txt"_s, u"md"_s, u"csv"_s, u"log"_s, u"json"_s, u"ini"_s};
  const QString ext = info.suffix().toLower();
  if (pictures.contains(ext)) return kIconPicture;
  if (texts.contains(ext)) return kIconText;
  return kIconOther;
}

QString listingChildPath(const QString& parent, const QString& name, ListingStyle style) {
  const QChar separator = style == ListingStyle::windows ? u'\\' : u'/';
  if (parent.endsWith(separator)) return parent + name;
  return parent + separator + name;
}

QJsonObject listingEntry(const QFileInfo& info, const QString& shown, const QString& parent, ListingStyle style) {
  qint64 attributes = info.isDir() ? kListingDirectory : kListingArchive;
  if (style == ListingStyle::windows && info.fileName().startsWith(u'.')) attributes |= kListingHidden;
  const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  return QJsonObject{{u"file_name"_s, info.fileName()},
                     {u"full_path"_s, shown},
                     {u"path"_s, parent},
                     {u"is_dir"_s, info.isDir()},
                     {u"is_exist"_s, true},
                     {u"is_enable_explorer"_s, true},
                     {u"data_len"_s, info.isDir() ? 0 : info.size()},
                     {u"creation_time"_s, listingFileTime(born)},
                     {u"last_access_time"_s, listingFileTime(info.lastRead())},
                     {u"last_write_time"_s, listingFileTime(info.lastModified())},
                     {u"file_attributes"_s, attributes},
                     {u"drive_type"_s, 0},
                     {u"file_icon"_s, listingIcon(info)}};
}

QByteArray listingText(const QJsonObject& item) { return QJsonDocument(item).toJson(QJsonDocument::Compact); }

// The folder (or file) at `real`, answered as `shown`, its entries when asked.
std::optional<QByteArray> listingOf(const QString& real, const QString& shown, const QString& parent,
                                    ListingStyle style, bool withChildren) {
  const QFileInfo info(real);
  if (!info.exists()) return std::nullopt;
  QJsonObject item = listingEntry(info, shown, parent, style);
  // A drive and the root are named by their path, not by the folder that holds them here.
  if (parent.isEmpty()) item.insert(u"file_name"_s, shown);
  if (info.isDir()) {
    QJsonArray children;
    if (withChildren) {
      const QFileInfoList entries = QDir(real).entryInfoList(
          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::DirsFirst);
      for (const QFileInfo& entry : entries) {
        children.append(listingEntry(entry, listingChildPath(shown, entry.fileName(), style), shown, style));
      }
    }
    item.insert(u"items"_s, children);
    item.insert(u"count"_s, children.size());
  }
  return listingText(item);
}

// "C:/Users//demo\" as "C:\Users\demo"; none when it is not a drive path or holds "..".
std::optional<QString> windowsShown(const QString& path) {
  if (path.size() < 2 || !path.at(0).isLetter() || path.at(1) != u':') return std::nullopt;
  QString rest = path.mid(2);
  rest.replace(u'/', u'\\');
  QStringList parts;
  for (const QString& part : rest.split(u'\\', Qt::SkipEmptyParts)) {
    if (part == u".."_s) return std::nullopt;
    if (part != u"."_s) parts << part;
  }
  const QString drive = path.left(1).toUpper() + u':';
  return parts.isEmpty() ? drive : drive + u'\\' + parts.join(u'\\');
}

std::optional<QString> posixShown(const QString& path) {
  if (!path.startsWith(u'/')) return std::nullopt;
  QStringList parts;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u".."_s) return std::nullopt;
    if (part != u"."_s) parts << part;
  }
  return u"/"_s + parts.join(u'/');
}

QString windowsParent(const QString& shown) {
  const qsizetype cut = shown.lastIndexOf(u'\\');
  return cut < 0 ? QString() : shown.left(cut);
}

QString posixParent(const QString& shown) {
  if (shown == u"/"_s) return {};
  const qsizetype cut = shown.lastIndexOf(u'/');
  return cut <= 0 ? u"/"_s : shown.left(cut);
}

bool isDrivesPath(const QString& path) { return path.isEmpty() || path.toLower() == u"#drives"_s; }

QJsonObject driveEntry(const QString& name, const QString& fullPath) {
  return QJsonObject{{u"file_name"_s, name},       {u"full_path"_s, fullPath}, {u"path"_s, QString()},
                     {u"is_dir"_s, true},          {u"is_exist"_s, true},      {u"is_enable_explorer"_s, true},
                     {u"drive_type"_s, kListingFixedDrive}, {u"file_attributes"_s, kListingDirectory},
                     {u"GetSpaceSize"_s, 256LL << 30},      {u"get_store_size"_s, 128LL << 30},
                     {u"file_icon"_s, kIconDrive}};
}

QJsonObject drivesRoot(const QJsonArray& children) {
  return QJsonObject{{u"file_name"_s, u"#drives"_s}, {u"full_path"_s, u"#drives"_s},
                     {u"special_name"_s, u"#drives"_s}, {u"is_dir"_s, true},
                     {u"is_exist"_s, true},             {u"is_enable_explorer"_s, true},
                     {u"items"_s, children},            {u"count"_s, children.size()}};
}

const QList<std::pair<QString, QString>>& specialFolders() {
  static const QList<std::pair<QString, QString>> folders{{u"#desktop"_s, u"C:\\Users\\demo\\Desktop"_s},
                                                          {u"#personal"_s, u"C:\\Users\\demo\\Documents"_s},
                                                          {u"#downloads"_s, u"C:\\Users\\demo\\Downloads"_s}};
  return folders;
}

}  // namespace

QString FileListings::specialFolder(const QString& specialName) {
  for (const auto& [name, path] : specialFolders()) {
    if (name.compare(specialName, Qt::CaseInsensitive) == 0) return path;
  }
  return {};
}

std::optional<QByteArray> FileListings::remote(uint32_t pluginId, const QString& path, bool withChildren) {
  FileTransfers& files = FileTransfers::instance();
  if (isDrivesPath(path)) {
    // A Windows host always has its two drives and its special folders.
    QJsonArray children;
    for (const QString& drive : {u"C:"_s, u"D:"_s}) {
      if (const std::optional<QString> real = files.mapRemote(pluginId, drive)) QDir().mkpath(*real);
      children.append(driveEntry(drive, drive));
    }
    for (const auto& [name, folder] : specialFolders()) {
      const std::optional<QString> real = files.mapRemote(pluginId, folder);
      if (!real) continue;
      QDir().mkpath(*real);
      QJsonObject entry = listingEntry(QFileInfo(*real), folder, windowsParent(folder), ListingStyle::windows);
      entry.insert(u"special_name"_s, name);
      entry.insert(u"is_special_path"_s, true);
      entry.insert(u"special_path"_s, name);
      children.append(entry);
    }
    return listingText(drivesRoot(withChildren ? children : QJsonArray()));
  }
  const QString special = specialFolder(path);
  const QString asked = special.isEmpty() ? path : special;
  if (const std::optional<QString> shown = windowsShown(asked)) {
    const QChar drive = shown->at(0);
    if (drive != u'C' && drive != u'D') return std::nullopt;
    const std::optional<QString> real = files.mapRemote(pluginId, *shown);
    if (!real) return std::nullopt;
    // A special folder exists on every Windows host, also when it is asked for by its name first.
    if (!special.isEmpty()) QDir().mkpath(*real);
    return listingOf(*real, *shown, windowsParent(*shown), ListingStyle::windows, withChildren);
  }
  if (const std::optional<QString> shown = posixShown(path)) {
    const std::optional<QString> real = files.mapRemote(pluginId, *shown);
    if (!real) return std::nullopt;
    return listingOf(*real, *shown, posixParent(*shown), ListingStyle::posix, withChildren);
  }
  return std::nullopt;
}

std::optional<QByteArray> FileListings::local(const QString& path, bool withChildren) {
  if (isDrivesPath(path)) {
    QJsonArray children;
    if (withChildren) children.append(driveEntry(u"/"_s, u"/"_s));
    return listingText(drivesRoot(children));
  }
  const std::optional<QString> shown = posixShown(path);
  if (!shown) return std::nullopt;
  return listingOf(*shown, *shown, posixParent(*shown), ListingStyle::posix, withChildren);
}

}  // namespace vn::core_standin
