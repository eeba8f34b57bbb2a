#include "seamless_shortcuts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include "desktop_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {

namespace {

// The file name of a shortcut: the caller's name with the separators a path cannot hold replaced.
QString fileNameOf(const QString& name) {
  QString safe = name;
  for (const QChar c : u"/\\\n\r\t"_s) safe.replace(c, u'-');
  if (safe.isEmpty() || safe == u"."_s || safe == u".."_s) safe = u"seamless"_s;
  return safe;
}

QJsonArray readRecord(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).array();
}

bool writeRecord(const QString& path, const QJsonArray& record) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
  return file.commit();
}

QString startArguments(const QJsonObject& shortcut) {
  const QStringList arguments{u"--remoteId="_s + shortcut.value(u"remoteId"_s).toString(),
                              u"--key="_s + shortcut.value(u"key"_s).toString(), u"--quickSeamless"_s,
                              u"--accountName="_s + shortcut.value(u"accountName"_s).toString()};
  // Joined so that the entry's command-line split gives each back whole.
  QStringList quoted;
  for (const QString& argument : arguments) quoted << u'"' + QString(argument).replace(u'"', u"\"\"\""_s) + u'"';
  return quoted.join(u' ');
}

}  // namespace

SeamlessShortcuts::Folders SeamlessShortcuts::systemFolders() {
  Folders folders;
  folders.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  folders.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + u"/"_s +
                         QCoreApplication::applicationName() + u"-seamless"_s;
  folders.recordFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/seamless-shortcuts.json"_s;
  folders.program = QCoreApplication::applicationFilePath();
  return folders;
}

SeamlessShortcuts::SeamlessShortcuts(Folders folders) : _folders(std::move(folders)) {}

QString SeamlessShortcuts::desktopFile(const QString& name) const {
  return _folders.desktop + u'/' + fileNameOf(name) + u".desktop"_s;
}

QString SeamlessShortcuts::applicationFile(const QString& name) const {
  return _folders.applications + u'/' + fileNameOf(name) + u".desktop"_s;
}

QString SeamlessShortcuts::taskBarFile() const { return _folders.applications + u"/taskbar.desktop"_s; }

bool SeamlessShortcuts::add(const QString& iconPath, const QString& remoteId, const QString& key, const QString& name,
                            const QString& accountName) {
  const QJsonObject shortcut{{u"iconPath"_s, iconPath}, {u"remoteId"_s, remoteId}, {u"key"_s, key},
                             {u"name"_s, name},         {u"accountName"_s, accountName}};
  QJsonArray record = readRecord(_folders.recordFile);
  for (qsizetype i = record.size() - 1; i >= 0; --i) {
    const QJsonObject kept = record.at(i).toObject();
    if (kept.value(u"accountName"_s) == accountName && kept.value(u"remoteId"_s) == remoteId &&
        kept.value(u"key"_s) == key) {
      record.removeAt(i);
    }
  }
  record.append(shortcut);
  if (!writeRecord(_folders.recordFile, record)) return false;
  return restore(accountName);
}

bool SeamlessShortcuts::remove(const QString& accountName, bool clear) {
  QJsonArray record = readRecord(_folders.recordFile);
  QJsonArray kept;
  for (const QJsonValue& value : record) {
    const QJsonObject shortcut = value.toObject();
    if (shortcut.value(u"accountName"_s).toString() != accountName) {
      kept.append(shortcut);
      continue;
    }
    QFile::remove(desktopFile(shortcut.value(u"name"_s).toString()));
    QFile::remove(applicationFile(shortcut.value(u"name"_s).toString()));
    if (!clear) kept.append(shortcut);
  }
  return !clear || writeRecord(_folders.recordFile, kept);
}

bool SeamlessShortcuts::restore(const QString& accountName) {
  bool written = true;
  QDir().mkpath(_folders.desktop);
  QDir().mkpath(_folders.applications);
  for (const QJsonValue& value : readRecord(_folders.recordFile)) {
    const QJsonObject shortcut = value.toObject();
    if (shortcut.value(u"accountName"_s).toString() != accountName) continue;
    const QString name = shortcut.value(u"name"_s).toString();
    DesktopShortcut entry{desktopFile(name),    _folders.program, QFileInfo(_folders.program).absolutePath(),
                          startArguments(shortcut), shortcut.value(u"iconPath"_s).toString(), name};
    written = writeDesktopEntry(entry) && written;
    entry.shortcutPath = applicationFile(name);
    written = writeDesktopEntry(entry) && written;
  }
  return written;
}

bool SeamlessShortcuts::addTaskBar(const QString& quit, const QString& close, const QString& group) {
  DesktopShortcut entry{taskBarFile(), _folders.program, QFileInfo(_folders.program).absolutePath(), QString(),
                        QString(), group};
  QString text = desktopEntryText(entry);
  if (text.isEmpty()) return false;
  const QString program = quoteExecArgument(_folders.program);
  const auto action = [&program](const QString& id, const QString& label, const QString& argument) -> QString {
    QString line = label;
    line.replace(u"\n"_s, u" "_s);
    return u"\n[Desktop Action "_s + id + u"]\nName="_s + line + u"\nExec="_s +
           QString(program + u' ' + argument).replace(u"\\"_s, u"\\\\"_s) + u'\n';
  };
  QString groupName = group;
  groupName.replace(u"\n"_s, u" "_s);
  text.replace(u"\nName=taskbar\n"_s, u"\nName="_s + groupName + u'\n');
  text += u"Actions=quitseamless;closeseamless;\n"_s;
  text += action(u"quitseamless"_s, quit, u"--quitseamless"_s);
  text += action(u"closeseamless"_s, close, u"--closeseamless"_s);
  QDir().mkpath(_folders.applications);
  QSaveFile file(taskBarFile());
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

bool SeamlessShortcuts::removeTaskBar() { return !QFile::exists(taskBarFile()) || QFile::remove(taskBarFile()); }

}  // namespace vn::plugins::shell_helper
