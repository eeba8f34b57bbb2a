// vn-demo-stack secrets: what the running stack made secret, for the tests' leak check alone.

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>

#include <cstdio>

#include "access_password_reader.h"
#include "stack_rdp_server.h"
#include "stack_ssh_server.h"
#include "demo_data.h"
#include "stack_commands.h"
#include "stack_state.h"
#include "stack_update_signing.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// An empty value prints nothing, so a setting that is absent leaves no line holding a bare kind.
void print(const QString& kind, const QString& secret) {
  if (!secret.isEmpty()) std::printf("%s %s\n", kind.toUtf8().constData(), secret.toUtf8().constData());
}

}  // namespace

int runSecrets(const DemoStackPaths& paths) {
  const auto running = StackState::running(paths);
  // No supervisor (none) and a supervisor still starting (an empty object) both count as not
  // running, because the back end's control address used further down comes from this state.
  if (!running || running->isEmpty()) {
    std::fprintf(stderr, "demo-stack: not running\n");
    return kWrongState;
  }
  QString error;
  const auto passwords = DemoData::readPasswords(paths.secretsFile(), &error);
  if (!passwords) {
    std::fprintf(stderr, "demo-stack: %s\n", error.toUtf8().constData());
    return 1;
  }
  for (const QString& password : *passwords) {
    print(u"password"_s, password);
    // The sign-in sends the password's MD5 digest, which is as good as the password.
    print(u"password-md5"_s, QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(),
                                                                           QCryptographicHash::Md5)
                                                     .toHex()));
  }
  // A missing or malformed SSH or RDP account only leaves its line out, and `error` is not
  // printed. Unreadable passwords, by contrast, end the command with 1.
  if (const auto ssh = readSshAccount(paths.sshAccountFile(), &error)) print(u"ssh-password"_s, ssh->password);
  if (const auto rdp = readRdpAccount(paths.rdpAccountFile(), &error)) print(u"rdp-password"_s, rdp->password);
  const QSettings service(paths.serviceConfig(), QSettings::IniFormat);
  const QString factor = service.value(u"base/encry_password_key"_s).toString();
  print(u"service-factor"_s, factor);
  // The factor read just above is the key to this setting, so both must come from the same service
  // configuration.
  const auto code =
      vn::service_standin::decryptAccessText(service.value(u"base/encry_pwd"_s).toString(), factor, true);
  if (code) print(u"verification-code"_s, QString::fromUtf8(*code));
  QFile caKey(paths.tlsDir() + u"/ca.key"_s);
  if (caKey.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : caKey.readAll().split('\n')) {
      // PEM armour lines are skipped, and each longer body line is printed as an entry of its own,
      // since the output is line based. A body line of 64 characters gives one ca-key line; a last
      // line of 8 characters, or the empty piece after the final newline, gives none.
      if (!line.startsWith("-----") && line.size() >= 16) print(u"ca-key"_s, QString::fromLatin1(line));
    }
  }
  if (const auto signing = UpdateSigningKey::read(paths.updateSigningKey(), &error)) {
    print(u"update-signing-key"_s, signing->privateKeyHex());
  }
  const QString control = running->value(u"backend"_s).toObject().value(u"control"_s).toString();
  const auto issued = askBackend(control, QJsonObject{{u"cmd"_s, u"issuedSecrets"_s}});
  // The secrets above are already printed by now, so a caller must look at the exit code: 1 here
  // means the list is incomplete.
  if (!issued || !issued->value(u"ok"_s).toBool()) {
    std::fprintf(stderr, "demo-stack: the back end did not list what it issued\n");
    return 1;
  }
  // The back end names the kind, so one it calls "token" is printed as "issued-token".
  for (const QJsonValue& secret : issued->value(u"secrets"_s).toArray()) {
    print(u"issued-"_s + secret.toObject().value(u"kind"_s).toString(), secret.toObject().value(u"value"_s).toString());
  }
  return 0;
}

}  // namespace vn::demo_stack
