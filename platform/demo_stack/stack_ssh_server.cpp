/*
 * Keeps the SSH account in a private JSON file and starts the SSH server process on it. The
 * account is made once and read back on later starts, so its password stays the same. Starting the
 * server makes sure of the file first, because the server is given only its path, then waits for
 * the ready line and records the address and user reported there.
 */
#include "stack_ssh_server.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>

#include "demo_data.h"
#include "stack_supervisor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

std::optional<SshAccount> readSshAccount(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = u"no SSH account yet ("_s + path + u"): start the stack once"_s;
    return std::nullopt;
  }
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  SshAccount account{object.value(u"user"_s).toString(), object.value(u"password"_s).toString()};
  // Text that is not JSON ends up here too: it parses to an empty object, so both strings are
  // empty.
  if (account.user.isEmpty() || account.password.isEmpty()) {
    *error = path + u" holds no SSH user and password"_s;
    return std::nullopt;
  }
  return account;
}

std::optional<SshAccount> ensureSshAccount(const QString& path, QString* error) {
  // A file that exists but is malformed gives an error, not a new password; it is never
  // overwritten here.
  if (QFile::exists(path)) return readSshAccount(path, error);
  QByteArray random(24, '\0');
  // The 24 bytes are filled as 24 / 4 = 6 words of 32 bits. As 24 is a multiple of 3, they encode
  // to exactly 32 Base64 characters.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
  const SshAccount account{QString::fromLatin1(kDemoSshUser),
                           QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding |
                                                               QByteArray::OmitTrailingEquals))};
  const QJsonObject object{{u"user"_s, account.user}, {u"password"_s, account.password}};
  if (!writePrivateFile(path, QJsonDocument(object).toJson(QJsonDocument::Compact), error)) return std::nullopt;
  return account;
}

bool StackSupervisor::startSshServer(QString* error) {
  if (!ensureSshAccount(_paths.sshAccountFile(), error)) return false;
  // The host key stays in the data folder, so the app's known host key holds across starts.
  const Child* server = launch(u"ssh"_s, _paths.program(u"vn-ssh-standin"_s),
                               {u"--dir"_s, _paths.dataDir + u"/ssh"_s, u"--account"_s, _paths.sshAccountFile()},
                               error);
  const auto ready = server ? readyLine(*server, error) : std::nullopt;
  if (!ready) return false;
  // The password is left out, as the recorded state holds no secret.
  _ssh = QJsonObject{{u"pid"_s, qint64(server->process->processId())},
          {u"address"_s, ready->value(u"address"_s)},
          {u"user"_s, ready->value(u"user"_s)},
          {u"log"_s, server->log}};
  return true;
}

}  // namespace vn::demo_stack
