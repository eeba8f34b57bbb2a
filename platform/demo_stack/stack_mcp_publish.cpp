#include "stack_mcp_publish.h"

#include <QtCore/QDir>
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

bool publishMcpServer(const DemoStackPaths& paths, const QString& backendControl, QString* error) {
  const QString program = paths.program(u"tarvel-mcp-server.exe"_s);
  QFile file(program);
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QByteArray bytes = file.readAll();
  const auto key = UpdateSigningKey::read(paths.updateSigningKey(), error);
  if (!key) return false;
  const QByteArray signature = key->sign(bytes);
  if (signature.isEmpty()) {
    *error = u"the MCP server program could not be signed"_s;
    return false;
  }
  const auto answer = askBackend(backendControl, QJsonObject{{u"cmd"_s, u"software"_s},
                                                             {u"key"_s, u"VN_MCPSERVER_WINDOWS_X64"_s},
                                                             {u"file"_s, program},
                                                             {u"versionno"_s, u"1.0.0"_s},
                                                             {u"signature"_s, QString::fromLatin1(signature.toBase64())}});
  if (!answer || !answer->value(u"ok"_s).toBool()) {
    *error = u"the back end did not publish the MCP server program"_s;
    return false;
  }
  // The app's folder as the app itself finds it, from the same environment.
  if (!VnPathProvider::isInitialized()) VnPathProvider::init();
  const QString config = PPathDefine::getUserAppSupport() + u"/http_server.json"_s;
  if (QFile::exists(config)) return true;
  const QJsonObject content{{u"api_token"_s, vn::backend::kDemoMcpToken}, {u"is_local_auth"_s, false}};
  return writePrivateFile(config, QJsonDocument(content).toJson(QJsonDocument::Compact), error);
}

}  // namespace vn::demo_stack
