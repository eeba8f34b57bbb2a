// The probe's path commands: "soft <personal|overseasPersonal|remote>", "path <entry> [args]".

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "pexa_path_define.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonValue pathValue(const std::optional<QString>& path) {
  return path ? QJsonValue(*path) : QJsonValue(QJsonValue::Null);
}

QString argumentAt(const QStringList& args, qsizetype index) {
  // A lone "-" stands for the empty text, so empty names can be asked for.
  const QString value = args.value(index);
  return value == u"-"_s ? QString() : value;
}

QCoro::Task<QJsonValue> entryPath(const QStringList& args) {
  const QString entry = args.value(0);
  const QString first = argumentAt(args, 1);
  const QString second = argumentAt(args, 2);
  if (entry == u"appSupport"_s) co_return PPathDefine::getUserAppSupport();
  if (entry == u"accounts"_s) co_return PPathDefine::getAllAccountsDir();
  if (entry == u"account"_s) co_return pathValue(PPathDefine::getAccountDir(first, second != u"noCreate"_s));
  if (entry == u"base"_s) co_return pathValue(PPathDefine::getAccountBaseFile(first));
  if (entry == u"hostConfig"_s) co_return pathValue(PPathDefine::getAccountRemoteConfigFile(first));
  if (entry == u"searchHistory"_s) co_return pathValue(PPathDefine::getSearchHistoryFile(first));
  if (entry == u"hosts"_s) co_return pathValue(PPathDefine::getAllHostsDir(first));
  if (entry == u"host"_s) co_return pathValue(PPathDefine::getHostDir(first, second));
  if (entry == u"hostLogin"_s) co_return pathValue(PPathDefine::getHostLoginFile(first, second));
  if (entry == u"portForward"_s) co_return pathValue(PPathDefine::getHostPortForwardFile(first, second));
  if (entry == u"files"_s) co_return co_await PPathDefine::getVornicFilesDir();
  if (entry == u"screenshots"_s) co_return co_await PPathDefine::getShotScreenPath();
  if (entry == u"nabbit"_s) co_return PPathDefine::getNabbitDir();
  if (entry == u"desktop"_s) co_return PPathDefine::getDesktopDirectory();
  if (entry == u"userConfig"_s) co_return PPathDefine::userConfigDir();
  if (entry == u"log"_s) co_return co_await PPathDefine::getLogDir();
  if (entry == u"programData"_s) co_return PPathDefine::windowsProgramDataPath(first, second);
  if (entry == u"qrcode"_s) co_return PPathDefine::getScreenQRCodePath();
  throw std::invalid_argument("unknown path entry");
}

}  // namespace

void registerAccountPathCommands(AccountProbe& probe) {
  probe.add(u"soft"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    if (args == u"remote"_s) {
      PPathDefine::initSoftData(SoftType::remote);
    } else if (args == u"overseasPersonal"_s) {
      PPathDefine::initSoftData(SoftType::overseasPersonal);
    } else if (args == u"personal"_s) {
      PPathDefine::initSoftData(SoftType::personal);
    } else {
      throw std::invalid_argument("unknown soft type");
    }
    co_return QJsonObject{{u"softName"_s, PPathDefine::softName()}};
  });
  probe.add(u"path"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<QJsonValue> finding = entryPath(args.split(u' ', Qt::SkipEmptyParts));
    const QJsonValue path = co_await std::move(finding);
    co_return QJsonObject{{u"path"_s, path}};
  });
}
