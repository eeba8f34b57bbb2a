#include "demo_host_files.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// A 2 x 2 picture, enough for a picture entry to be one.
const QByteArray kDemoPicture =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGOwWRX1H4QZYAwATPwI/WNr8ysAAAAASUVORK5CYII=";

void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

QString layoutOf(const QString& client) {
  if (client == u"windows"_s || client == u"mac"_s) return client;
  return u"linux"_s;
}

// A home in the host system's own layout: the remote paths a file session sends land there.
void writeHome(const QString& folder, const QString& layout) {
  const bool windows = layout == u"windows"_s;
  const QString home = folder + (windows ? u"/C/Users/demo"_s : layout == u"mac"_s ? u"/Users/demo"_s : u"/home/demo"_s);
  writeFile(home + u"/Documents/Welcome.txt"_s, "A demo host's file system, served by the stand-in core.\n");
  writeFile(home + u"/Documents/Reports/quarterly.csv"_s, "quarter,total\nQ1,120\nQ2,135\n");
  writeFile(home + u"/Downloads/sample.bin"_s, QByteArray(16 * 1024, '\x5a'));
  // What a file pane must show well: pictures, a deep folder, the part a cut transfer left, and
  // hidden dot entries.
  for (const QString& name : {u"beach.png"_s, u"city.png"_s, u"forest.jpg"_s}) {
    writeFile(home + u"/Pictures/"_s + name, QByteArray::fromBase64(kDemoPicture));
  }
  writeFile(home + u"/Documents/Projects/2026/q1/drafts/old/notes/deep.txt"_s, "six folders down\n");
  writeFile(home + u"/Downloads/installer.iso.###"_s, QByteArray(8 * 1024, '\x11'));
  writeFile(home + u"/.profile"_s, "export EDITOR=vi\n");
  writeFile(home + u"/.config/demo/settings.ini"_s, "[demo]\nseeded=true\n");
  if (windows) writeFile(folder + u"/D/Projects/readme.md"_s, "# Projects on the second drive\n");
}

// Written beside its place and renamed in whole: a running core may copy a template at any time,
// and must never find half of one.
void writeTemplate(const QString& templates, const QString& layout) {
  const QString folder = QDir(templates).filePath(layout);
  if (QFileInfo::exists(folder)) return;
  QTemporaryDir making(QDir(templates).filePath(u"#making-"_s + layout + u"-XXXXXX"_s));
  if (!making.isValid()) return;
  QFile::setPermissions(making.path(), QFileInfo(templates).permissions());
  writeHome(making.path(), layout);
  if (QDir().rename(making.path(), folder)) making.setAutoRemove(false);
}

}  // namespace

QString seedDemoHostFiles(const QString& runtimeDir, const QString& seedPath) {
  const QString root = QDir(runtimeDir).filePath(u"core-files"_s);
  const QString templates = QDir(root).filePath(u"#templates"_s);
  QDir().mkpath(templates);
  for (const QString& layout : {u"windows"_s, u"mac"_s, u"linux"_s}) writeTemplate(templates, layout);
  QFile seed(seedPath);
  if (!seed.open(QIODevice::ReadOnly)) return root;
  // The ids the core maps to a folder of their own; no other id ever reaches one.
  static const QRegularExpression kMappable(u"^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"_s);
  QJsonObject layouts;
  const QJsonArray hosts = QJsonDocument::fromJson(seed.readAll()).object().value(u"hosts"_s).toArray();
  for (const QJsonValue& host : hosts) {
    const QString id = host.toObject().value(u"remote_id"_s).toVariant().toString();
    if (!kMappable.match(id).hasMatch()) continue;
    layouts.insert(id, layoutOf(host.toObject().value(u"client"_s).toString()));
  }
  QSaveFile manifest(QDir(templates).filePath(u"layouts.json"_s));
  if (manifest.open(QIODevice::WriteOnly)) {
    manifest.write(QJsonDocument(layouts).toJson(QJsonDocument::Compact));
    manifest.commit();
  }
  return root;
}
