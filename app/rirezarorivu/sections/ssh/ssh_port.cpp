#include "ssh_port.h"

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Loaded {
  const SshApi* api = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_SSH_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kSshModuleName), QStringLiteral(VN_SSH_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kSshModuleName), QString());
#endif
}

Loaded load() {
  Loaded loaded;
  loaded.api = openSshModule(candidates(), &loaded.error);
  if (loaded.api == nullptr) VnLogger::error(u"[ssh] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

const SshApi* sshApi() { return loaded().api; }

QString sshLoadError() { return loaded().error; }

const SshApi* openSshModule(const QStringList& paths, QString* error) {
  const SshApi* made = nullptr;
  vn::platform::openModuleEntry(paths, kSshEntryPoint, u"ssh"_s, u"the SSH module"_s, u"SSH library"_s,
                                [&made](QFunctionPointer entry) {
                                  made = reinterpret_cast<const SshApi* (*)()>(entry)();
                                  return made != nullptr;
                                },
                                error);
  return made;
}
