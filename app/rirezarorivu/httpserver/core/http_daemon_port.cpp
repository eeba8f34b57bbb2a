#include "http_daemon_port.h"

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Loaded {
  const HttpDaemonApi* api = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_HTTP_DAEMON_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kHttpDaemonModuleName),
                                        QStringLiteral(VN_HTTP_DAEMON_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kHttpDaemonModuleName), QString());
#endif
}

Loaded load() {
  Loaded loaded;
  loaded.api = openHttpDaemonModule(candidates(), &loaded.error);
  if (loaded.api == nullptr) VnLogger::error(u"[http_daemon] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

const HttpDaemonApi* httpDaemonApi() { return loaded().api; }

QString httpDaemonLoadError() { return loaded().error; }

const HttpDaemonApi* openHttpDaemonModule(const QStringList& paths, QString* error) {
  const HttpDaemonApi* made = nullptr;
  vn::platform::openModuleEntry(paths, kHttpDaemonEntryPoint, u"http_daemon"_s, u"the tool server's HTTP module"_s,
                                u"HTTP library"_s,
                                [&made](QFunctionPointer entry) {
                                  made = reinterpret_cast<const HttpDaemonApi* (*)()>(entry)();
                                  return made != nullptr;
                                },
                                error);
  return made;
}
