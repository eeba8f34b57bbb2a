#include "url_scheme_handlers.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

namespace {

// One association file: group name to its "key=value" entries.
using Groups = QHash<QString, QHash<QString, QString>>;

Groups readGroups(const QString& path) {
  Groups groups;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return groups;
  QString group;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0 || group.isEmpty()) continue;
    groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return groups;
}

QStringList idsOf(const Groups& groups, const QString& group, const QString& mimeType) {
  const QString value = groups.value(group).value(mimeType);
  QStringList ids;
  for (const QString& id : value.split(u';', Qt::SkipEmptyParts)) ids << id.trimmed();
  return ids;
}

QStringList applicationFolders() {
  QStringList folders;
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders << data + u"/applications"_s;
  }
  return folders;
}

// A desktop id names "vendor-app.desktop" either as it is or with its dashes as sub-folders.
bool isInstalled(const QString& id, const QStringList& folders) {
  QStringList names{id};
  if (id.contains(u'-')) names << QString(id).replace(u'-', u'/');
  for (const QString& folder : folders) {
    for (const QString& name : names) {
      const QString path = folder + u'/' + name;
      if (!QFile::exists(path)) continue;
      const QString hidden = readGroups(path).value(u"Desktop Entry"_s).value(u"Hidden"_s);
      if (hidden.compare(u"true"_s, Qt::CaseInsensitive) != 0) return true;
    }
  }
  return false;
}

// The association lists in precedence order: per-desktop before general, configuration before
// data folders.
QStringList associationFiles(const QStringList& applicationDirs) {
  QStringList desktops;
  for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts)) {
    desktops << name.toLower();
  }
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  folders << applicationDirs;
  QStringList files;
  for (const QString& folder : folders) {
    for (const QString& desktop : desktops) files << folder + u'/' + desktop + u"-mimeapps.list"_s;
    files << folder + u"/mimeapps.list"_s;
  }
  return files;
}

}  // namespace

bool hasUrlSchemeHandler(const QString& scheme) {
  if (scheme.isEmpty()) return false;
  const QString mimeType = u"x-scheme-handler/"_s + scheme.toLower();
  const QStringList folders = applicationFolders();
  QSet<QString> removed;
  for (const QString& path : associationFiles(folders)) {
    const Groups groups = readGroups(path);
    if (groups.isEmpty()) continue;
    for (const QString& group : {u"Default Applications"_s, u"Added Associations"_s}) {
      for (const QString& id : idsOf(groups, group, mimeType)) {
        if (!removed.contains(id) && isInstalled(id, folders)) return true;
      }
    }
    for (const QString& id : idsOf(groups, u"Removed Associations"_s, mimeType)) removed.insert(id);
  }
  for (const QString& folder : folders) {
    for (const QString& id : idsOf(readGroups(folder + u"/mimeinfo.cache"_s), u"MIME Cache"_s, mimeType)) {
      if (!removed.contains(id) && isInstalled(id, folders)) return true;
    }
  }
  return false;
}

}  // namespace vn::platform
