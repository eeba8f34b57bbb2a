/*
 * Loads the SSH module once for the process and hands out its table and its load error. Both
 * accessors read one shared result, so the error belongs to the same attempt as the table.
 */
#include "ssh_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList candidates() {
#ifdef VN_SSH_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kSshModuleName), QStringLiteral(VN_SSH_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kSshModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const SshApi>& opened() {
  // A static local is initialised under the language's own lock, so threads that race on the first
  // call wait for one load.
  static const auto value = vn::platform::openModuleOnce(&openSshModule, candidates(), u"ssh"_s);
  return value;
}

}  // namespace

const SshApi* sshApi() { return opened().table; }

QString sshLoadError() { return opened().error; }

const SshApi* openSshModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const SshApi>(paths, kSshEntryPoint, u"ssh"_s, u"the SSH module"_s,
                                                     u"SSH library"_s, error);
}
