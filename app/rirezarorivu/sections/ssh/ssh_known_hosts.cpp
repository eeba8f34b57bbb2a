/*
 * Reads and rewrites a text file that holds one line of three blank-separated fields for each
 * remote id. Every lookup scans the file anew, so nothing is cached and a change made to the file
 * counts from the next call. Storing builds the whole new content in memory and then swaps it in
 * at once, so a write that fails midway leaves the earlier file as it was.
 */
#include "ssh_known_hosts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// A remote id or key field fits on its line only without blanks or line ends.
bool knownHostsFieldIsValid(const QString& field) {
  if (field.isEmpty()) return false;
  for (const QChar c : field) {
    if (c.isSpace()) return false;
  }
  return true;
}

}  // namespace

SshKnownHosts::SshKnownHosts(QString path) : _path(std::move(path)) {}

QString SshKnownHosts::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/vornic/ssh_known_hosts"_s;
}

std::optional<SshHostKey> SshKnownHosts::find(const QString& remoteId) const {
  QFile file(_path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  while (!file.atEnd()) {
    // readLine() keeps the line end; simplified() drops it and folds runs of blanks, so an entry
    // splits into exactly three fields and a blank or malformed line is skipped.
    const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(u' ');
    if (fields.size() == 3 && fields[0] == remoteId) return SshHostKey{fields[1], fields[2]};
  }
  return std::nullopt;
}

SshKnownHosts::Verdict SshKnownHosts::check(const QString& remoteId, const SshHostKey& key) const {
  const std::optional<SshHostKey> known = find(remoteId);
  if (!known) return Verdict::unknown;
  return known->type == key.type && known->fingerprint == key.fingerprint ? Verdict::match : Verdict::changed;
}

bool SshKnownHosts::store(const QString& remoteId, const SshHostKey& key) const {
  if (!knownHostsFieldIsValid(remoteId) || !knownHostsFieldIsValid(key.type) ||
      !knownHostsFieldIsValid(key.fingerprint)) {
    return false;
  }
  QByteArray content;
  {
    QFile file(_path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QStringList fields = QString::fromUtf8(line).simplified().split(u' ');
        // Every old line of this id has to go, since find() returns the first match and a leftover
        // would hide the entry appended below.
        if (fields.value(0) == remoteId) continue;
        if (line.trimmed().isEmpty()) continue;
        // A last line without its line end would otherwise run together with the appended entry.
        content += line.endsWith('\n') ? line : line + '\n';
      }
    }
  }
  content += (remoteId + u' ' + key.type + u' ' + key.fingerprint + u'\n').toUtf8();
  if (!QDir().mkpath(QFileInfo(_path).absolutePath())) return false;
  QSaveFile out(_path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // Returning before commit() discards the temporary file and leaves the target untouched.
  if (out.write(content) != content.size()) return false;
  return out.commit() && QFile::setPermissions(_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
