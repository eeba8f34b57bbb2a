#include "stack_nabbit_publish.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "demo_data.h"
#include "mcp_demo_token.h"
#include "pexa_path_define.h"
#include "stack_state.h"
#include "stack_update_signing.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

bool publishNabbit(const DemoStackPaths& paths, const QString& backendControl, QString* error) {
  const QString package = paths.program(u"Nabbit.tar.gz"_s);
  QFile file(package);
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QByteArray bytes = file.readAll();
  const auto key = UpdateSigningKey::read(paths.updateSigningKey(), error);
  if (!key) return false;
  const QByteArray signature = key->sign(bytes);
  if (signature.isEmpty()) {
    *error = u"the companion agent's package could not be signed"_s;
    return false;
  }
  const auto answer = askBackend(backendControl, QJsonObject{{u"cmd"_s, u"software"_s},
                                                             {u"key"_s, u"VN_WINDOWS_NABBIT"_s},
                                                             {u"file"_s, package},
                                                             {u"versionno"_s, u"1.0.0"_s},
                                                             {u"signature"_s, QString::fromLatin1(signature.toBase64())}});
  if (!answer || !answer->value(u"ok"_s).toBool()) {
    *error = u"the back end did not publish the companion agent's package"_s;
    return false;
  }
  // The app's folder as the app itself finds it, from the same environment.
  if (!VnPathProvider::isInitialized()) VnPathProvider::init();
  const QString config = PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s;
  if (QFile::exists(config)) return true;
  const QJsonObject content{{u"api_token"_s, vn::backend::kDemoNabbitToken}};
  return writePrivateFile(config, QJsonDocument(content).toJson(QJsonDocument::Compact), error);
}

}  // namespace vn::demo_stack
