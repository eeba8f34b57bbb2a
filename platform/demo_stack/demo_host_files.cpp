#include "demo_host_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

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

}  // namespace

QString seedDemoHostFiles(const QString& runtimeDir, const QString& seedPath) {
  const QString root = QDir(runtimeDir).filePath(u"core-files"_s);
  QDir().mkpath(root);
  QFile seed(seedPath);
  if (!seed.open(QIODevice::ReadOnly)) return root;
  const QJsonArray hosts = QJsonDocument::fromJson(seed.readAll()).object().value(u"hosts"_s).toArray();
  for (const QJsonValue& host : hosts) {
    const QString id = host.toObject().value(u"remote_id"_s).toVariant().toString();
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.')) continue;
    const QString folder = QDir(root).filePath(id);
    if (QFileInfo::exists(folder)) continue;  // seeded before: what a user moved there stays
    // A home in the host system's own layout: the remote paths a file session sends land there.
    const QString client = host.toObject().value(u"client"_s).toString();
    const bool windows = client == u"windows"_s;
    const QString home = folder + (windows ? u"/C/Users/demo"_s : client == u"mac"_s ? u"/Users/demo"_s : u"/home/demo"_s);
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
  return root;
}
