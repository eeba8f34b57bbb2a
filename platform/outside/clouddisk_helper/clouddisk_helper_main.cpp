// vn-clouddisk-standin: stands in for the cloud-disk helper. Run with "--mod=rcloneserver", it
// connects to the app's published service in the per-user runtime folder, logs every command it
// receives to clouddisk-helper.log there (one JSON line each; secret members as "sha256:" + hex),
// answers "mount/mount" with one line, mounts nothing, and ends when the app lets it go.

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kEndpoint = "Ivrfwu\\N9JY0240-P0YQ-4490-B53B-T48L0TA09199";

QString runtimeFolder() {
  const QString own = qEnvironmentVariable("VN_RUNTIME_DIR");
  if (!own.isEmpty()) return own;
  return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vornic");
}

int connectTo(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  if (fd < 0 || static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The command as the log may keep it: the original text with secret values digested.
QJsonObject loggedCommand(const QByteArray& line) {
  const QJsonObject command = QJsonDocument::fromJson(line).object();
  if (command.isEmpty()) return {{QStringLiteral("bad"), QString::fromUtf8(line.left(200))}};
  QJsonObject logged = command;
  if (logged.contains(QStringLiteral("password"))) {
    logged.insert(QStringLiteral("password"),
                  QString(QStringLiteral("sha256:") +
                      QString::fromLatin1(QCryptographicHash::hash(
                          command.value(QStringLiteral("password")).toString().toUtf8(),
                          QCryptographicHash::Sha256).toHex())));
  }
  // The key order as sent, for checks of the wire format.
  QStringList order;
  for (auto it = command.begin(); it != command.end(); ++it) {
    const qsizetype at = line.indexOf(QByteArray('"' + it.key().toUtf8() + "\":"));
    order << QString::number(at).rightJustified(8, u'0') + u' ' + it.key();
  }
  order.sort();
  QStringList keys;
  for (const QString& entry : order) keys << entry.mid(9);
  logged.insert(QStringLiteral("_keys"), QJsonArray::fromStringList(keys));
  return logged;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.contains(QStringLiteral("--help"))) {
    std::puts("vn-clouddisk-standin --mod=rcloneserver: connects to the app's cloud-disk service, "
              "logs its commands to clouddisk-helper.log in the runtime folder.");
    return 0;
  }
  if (!arguments.contains(QStringLiteral("--mod=rcloneserver"))) return 2;
  const QString folder = runtimeFolder();
  QFile log(folder + QStringLiteral("/clouddisk-helper.log"));
  if (!log.open(QIODevice::Append | QIODevice::WriteOnly)) return 3;
  auto write = [&log](const QJsonObject& line) {
    log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    log.flush();
  };
  write({{QStringLiteral("started"), QDir::currentPath()}});
  const int fd = connectTo(folder + u'/' + QString::fromUtf8(kEndpoint));
  if (fd < 0) {
    write({{QStringLiteral("connect"), false}});
    return 4;
  }
  QByteArray buffer;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    buffer.append(chunk, static_cast<qsizetype>(got));
    qsizetype end = buffer.indexOf('\n');
    while (end >= 0) {
      const QByteArray line = buffer.left(end);
      buffer.remove(0, end + 1);
      const QJsonObject logged = loggedCommand(line);
      write(logged);
      if (logged.value(QStringLiteral("command")).toString() == QStringLiteral("mount/mount")) {
        const QByteArray answer = "mounted\n";
        [[maybe_unused]] const auto sent = ::send(fd, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
      }
      end = buffer.indexOf('\n');
    }
  }
  ::close(fd);
  write({{QStringLiteral("ended"), true}});
  return 0;
}
