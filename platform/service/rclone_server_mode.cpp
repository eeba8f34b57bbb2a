#include "rclone_server_mode.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <unistd.h>

#include "json_line_log.h"
#include "standin_secrets_qt.h"
#include "runtime_folder.h"
#include "secret_fields.h"
#include "unix_socket.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

QStringList jsonObjectKeyOrder(const QByteArray& line) {
  if (!QJsonDocument::fromJson(line).isObject()) {
    return {};
  }
  // The text is valid JSON here, so a string at depth 1 directly followed by ':' is a key.
  QStringList keys;
  int depth = 0;
  for (qsizetype at = 0; at < line.size(); ++at) {
    const char c = line.at(at);
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '"') {
      const qsizetype start = at;
      for (++at; at < line.size() && line.at(at) != '"'; ++at) {
        if (line.at(at) == '\\') ++at;
      }
      qsizetype next = at + 1;
      while (next < line.size() && (line.at(next) == ' ' || line.at(next) == '\t')) ++next;
      if (depth == 1 && next < line.size() && line.at(next) == ':') {
        // Decoding the quoted text through JSON resolves its escapes.
        const QByteArray quoted = '[' + line.mid(start, at - start + 1) + ']';
        keys << QJsonDocument::fromJson(quoted).array().at(0).toString();
      }
    }
  }
  return keys;
}

QJsonObject loggedCloudDiskCommand(const QByteArray& line) {
  const QJsonDocument document = QJsonDocument::fromJson(line);
  if (!document.isObject()) {
    return {{u"bad"_s, QString::fromUtf8(line.left(200))}};
  }
  QJsonObject logged = vn::standin_secrets::qt::mask(document.object());
  logged.insert(u"_order"_s, QJsonArray::fromStringList(jsonObjectKeyOrder(line)));
  return logged;
}

int runRcloneServerMode(const char* argv0) {
  JsonLineLog log;
  const QString folder = runtimeFolder();
  if (folder.isEmpty() || !log.open(folder + u"/clouddisk-helper.log"_s)) {
    return 3;
  }
  log.write({{u"started"_s, QDir::currentPath()},
             {u"program"_s, QString::fromLocal8Bit(argv0)},
             {u"arguments"_s, QJsonArray::fromStringList(QCoreApplication::arguments().mid(1))}});
  const int fd = connectUnix(folder + u'/' + QString::fromUtf8(kCloudDiskEndpoint));
  if (fd < 0) {
    log.write({{u"connect"_s, false}});
    return 4;
  }
  QByteArray buffer;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    buffer.append(chunk, static_cast<qsizetype>(got));
    for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
      const QByteArray line = buffer.left(end);
      buffer.remove(0, end + 1);
      const QJsonObject logged = loggedCloudDiskCommand(line);
      log.write(logged);
      if (logged.value(u"command"_s).toString() == u"mount/mount"_s) {
        writeAll(fd, QByteArray(kMountAnswer) + '\n');
      }
    }
  }
  ::close(fd);
  log.write({{u"ended"_s, true}});
  return 0;
}

}  // namespace vn::service_standin
