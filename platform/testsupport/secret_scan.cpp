/*
 * Turns a listing of issued secrets into kind and value pairs, then searches the files below given
 * folders for those values. Each file is read whole and compared as raw UTF-8 bytes, so an encoded
 * or split secret does not match.
 */
#include "secret_scan.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace vn::test {

QList<IssuedSecret> parseSecretLines(const QByteArray& text) {
  QList<IssuedSecret> secrets;
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype blank = line.indexOf(' ');
    // Only the first blank separates: "password a b" gives the value "a b". Lines lacking a kind
    // or a value are dropped.
    if (blank <= 0 || blank + 1 >= line.size()) continue;
    const IssuedSecret secret{QString::fromUtf8(line.left(blank)), QString::fromUtf8(line.mid(blank + 1))};
    bool known = false;
    for (const IssuedSecret& other : secrets) known = known || other.value == secret.value;
    // For a repeated value the first kind is kept.
    if (!known) secrets.append(secret);
  }
  return secrets;
}

QStringList findSecretsInFiles(const QStringList& folders, const QList<IssuedSecret>& secrets,
                               const QStringList& skip) {
  QStringList findings;
  QStringList skipped;
  // The closing slash stops "/run/a" from also skipping "/run/ab".
  for (const QString& folder : skip) skipped << QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
  for (const QString& folder : folders) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = QDir::cleanPath(files.next());
      const QFileInfo info(path);
      if (info.isSymLink() || !info.isFile()) continue;
      bool left = false;
      for (const QString& prefix : skipped) left = left || path.startsWith(prefix);
      if (left) continue;
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      for (const IssuedSecret& secret : secrets) {
        // An empty value would match every file.
        if (!secret.value.isEmpty() && bytes.contains(secret.value.toUtf8())) {
          findings << path + QStringLiteral(": ") + secret.kind;
        }
      }
    }
  }
  return findings;
}

}  // namespace vn::test
