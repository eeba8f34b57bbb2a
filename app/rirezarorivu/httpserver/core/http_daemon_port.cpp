#include "http_daemon_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList candidates() {
#ifdef VN_HTTP_DAEMON_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kHttpDaemonModuleName),
                                        QStringLiteral(VN_HTTP_DAEMON_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kHttpDaemonModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const HttpDaemonApi>& opened() {
  static const auto value = vn::platform::openModuleOnce(&openHttpDaemonModule, candidates(), u"http_daemon"_s);
  return value;
}

}  // namespace

const HttpDaemonApi* httpDaemonApi() { return opened().table; }

QString httpDaemonLoadError() { return opened().error; }

const HttpDaemonApi* openHttpDaemonModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const HttpDaemonApi>(paths, kHttpDaemonEntryPoint,
                                                            u"http_daemon"_s, u"the tool server's HTTP module"_s,
                                                            u"HTTP library"_s, error);
}
