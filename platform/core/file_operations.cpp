#include "file_operations.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "core_poster.h"
#include "file_transfers.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr int32_t kOperationTaken = 0;
constexpr int32_t kOperationRefused = -1;

void postOperationOutcome(uint32_t pluginId, int type, const QStringList& paths, bool succeeded) {
  QJsonArray payload;
  for (const QString& path : paths) payload.append(QJsonObject{{u"text"_s, path}});
  CorePoster::instance().queue({QJsonObject{
      {u"cmd"_s, u"post"_s},
      {u"header"_s, QJsonObject{{u"scope"_s, 3},
                                {u"type"_s, type},
                                {u"id"_s, static_cast<qint64>(pluginId)},
                                {u"reserved"_s, 0},
                                {u"args"_s, QJsonArray{QJsonObject{{u"h"_s, succeeded ? 1 : 0}, {u"l"_s, 0}}}}}},
      {u"payload"_s, payload}}});
}

bool removeEntry(const QString& real) {
  const QFileInfo info(real);
  if (info.isSymLink() || !info.isDir()) return QFile::remove(real);
  return QDir(real).removeRecursively();
}

bool entryExists(const QString& real) {
  const QFileInfo info(real);
  return info.exists() || info.isSymLink();
}

bool renameEntry(const QString& from, const QString& to) {
  if (!entryExists(from) || entryExists(to)) return false;
  return QDir().rename(from, to);
}

bool makeFolder(const QString& real) { return !entryExists(real) && QDir().mkdir(real); }

}  // namespace

std::optional<int32_t> FileOperations::operate(uint32_t pluginId, int32_t op, const QString& first,
                                               const QString& second) {
  FileTransfers& files = FileTransfers::instance();
  switch (op) {
    case 1:
    case 3: {
      const std::optional<QString> real = files.mapRemote(pluginId, first);
      // The host's folder itself is never removed.
      if (!real || (op == 1 && QFileInfo(*real) == QFileInfo(files.mapRemote(pluginId, QString()).value_or(QString())))) {
        return kOperationRefused;
      }
      const bool done = op == 1 ? entryExists(*real) && removeEntry(*real) : makeFolder(*real);
      postOperationOutcome(pluginId, op == 1 ? 3 : 4, {first}, done);
      return kOperationTaken;
    }
    case 5: {
      const std::optional<QString> from = files.mapRemote(pluginId, first);
      const std::optional<QString> to = files.mapRemote(pluginId, second);
      if (!from || !to) return kOperationRefused;
      postOperationOutcome(pluginId, 5, {first, second}, renameEntry(*from, *to));
      return kOperationTaken;
    }
    case 4:
      return QDir::isAbsolutePath(first) && makeFolder(first) ? kOperationTaken : kOperationRefused;
    case 6:
      return QDir::isAbsolutePath(first) && QDir::isAbsolutePath(second) && renameEntry(first, second)
                 ? kOperationTaken
                 : kOperationRefused;
    default:
      return std::nullopt;
  }
}

}  // namespace vn::core_standin
