#pragma once

#include <QtCore/QString>

namespace vn::demo_stack {

// Where the demo stack keeps what it makes. The state folder (runtime, per user) holds the state
// file, the locks, the supervisor's log and one fresh runtime folder per start; the data folder
// (under the XDG data home) keeps what must survive a stop: the demo accounts' passwords, the
// service's configuration with this device's verification code, the test CA and the key the
// demo's update packages are signed with.
struct DemoStackPaths {
  QString stateDir;    // VN_DEMO_STACK_DIR, else $XDG_RUNTIME_DIR/vornic-demo
  QString dataDir;     // $XDG_DATA_HOME/vornic-demo (~/.local/share/vornic-demo)
  QString programDir;  // the stand-in programs, the build's install-settings.ini and seed/
  QString seedPath;    // the demo data the back end serves

  // From the environment; `seed` empty takes the seed beside the programs.
  static DemoStackPaths fromEnvironment(const QString& programDir, const QString& seed = {});

  QString stateFile() const { return stateDir + QStringLiteral("/stack.json"); }
  QString supervisorLock() const { return stateDir + QStringLiteral("/supervisor.lock"); }
  QString startLock() const { return stateDir + QStringLiteral("/start.lock"); }
  QString supervisorLog() const { return stateDir + QStringLiteral("/stack.log"); }
  QString secretsFile() const { return dataDir + QStringLiteral("/account-passwords.json"); }
  // The SSH server's one account ({"user","password"}, mode 0600).
  QString sshAccountFile() const { return dataDir + QStringLiteral("/ssh-account.json"); }
  // The RDP server's one account ({"user","password"}, mode 0600) and its configuration folder,
  // where it keeps the certificate it made at its first start.
  QString rdpAccountFile() const { return dataDir + QStringLiteral("/rdp-account.json"); }
  QString rdpServerDir() const { return dataDir + QStringLiteral("/rdp-server"); }
  QString serviceConfig() const { return dataDir + QStringLiteral("/service.ini"); }
  // The back end's accounts and issued tokens, so that a second start signs in by itself.
  QString accountState() const { return dataDir + QStringLiteral("/backend-accounts.json"); }
  // The Ed25519 key publish-update signs the demo's update packages with (raw, hex, mode 0600).
  QString updateSigningKey() const { return dataDir + QStringLiteral("/update-signing.key"); }
  QString tlsDir() const { return dataDir + QStringLiteral("/tls"); }
  QString program(const QString& name) const { return programDir + u'/' + name; }
};

// Makes `path` (and its parents) and leaves it a folder of this user that no one else may enter
// (0700); false with `error` set when it is not ours or cannot be made.
bool ensurePrivateFolder(const QString& path, QString* error);

}  // namespace vn::demo_stack
