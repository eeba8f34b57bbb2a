#include "method_channel_shell_helper.h"

#include "method_channel.h"
#include "vn_logger.h"
#include "wallpaper_changes.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString channelName() { return QString::fromUtf16(MethodChannelShellHelper::kChannel); }

QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {}) {
  auto call = vn::toolkit::MethodChannel(channelName()).invokeMethod(method, std::move(arguments));
  QVariant answer = co_await std::move(call);
  co_return answer;
}

void wrongKind(const QString& method, const QVariant& answer, const char* expected) {
  VnLogger::warning(u"[method_channel_shell_helper] ["_s + method + u"] answer of type "_s +
                    QString::fromLatin1(answer.typeName()) + u" is not "_s + QString::fromLatin1(expected) +
                    u"; taken as none"_s);
}

// A flag answer, false for nothing.
QCoro::Task<bool> flagCall(QString method, QVariant arguments = {}) {
  auto call = invoke(method, std::move(arguments));
  const QVariant answer = co_await std::move(call);
  if (answer.typeId() == QMetaType::Bool) co_return answer.toBool();
  if (answer.isValid()) wrongKind(method, answer, "a flag");
  co_return false;
}

QCoro::Task<std::optional<QString>> textCall(QString method, QVariant arguments) {
  auto call = invoke(method, std::move(arguments));
  const QVariant answer = co_await std::move(call);
  if (answer.typeId() == QMetaType::QString) co_return answer.toString();
  if (answer.isValid()) wrongKind(method, answer, "a text");
  co_return std::nullopt;
}

QCoro::Task<> voidCall(QString method) {
  auto call = invoke(method);
  co_await std::move(call);
}

QVariantMap textKeyedMap(const QVariant& value) {
  // Codec maps already have text keys; a copy keeps the caller's map its own.
  QVariantMap copy;
  const QVariantMap map = value.toMap();
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) copy.insert(entry.key(), entry.value());
  return copy;
}

QCoro::Task<QList<QVariantMap>> monitorCall() {
  auto call = invoke(u"getMonitorInfo"_s);
  const QVariant answer = co_await std::move(call);
  QList<QVariantMap> monitors;
  if (!answer.isValid()) co_return monitors;
  if (answer.typeId() != QMetaType::QVariantList) {
    wrongKind(u"getMonitorInfo"_s, answer, "a list");
    co_return monitors;
  }
  const QVariantList list = answer.toList();
  for (const QVariant& item : list) {
    if (item.typeId() == QMetaType::QVariantMap) {
      monitors << textKeyedMap(item);
    } else {
      wrongKind(u"getMonitorInfo"_s, item, "a map");
    }
  }
  co_return monitors;
}

QCoro::Task<QMap<QString, QString>> proxyCall() {
  auto call = invoke(u"getIEProxyInfo"_s);
  const QVariant answer = co_await std::move(call);
  QMap<QString, QString> proxy;
  if (answer.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = answer.toMap();
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
      if (entry.value().typeId() == QMetaType::QString) proxy.insert(entry.key(), entry.value().toString());
    }
  } else if (answer.isValid()) {
    wrongKind(u"getIEProxyInfo"_s, answer, "a map");
  }
  co_return proxy;
}

QCoro::Task<QVariantMap> packageCall() {
  auto call = invoke(u"getPackageInfo"_s);
  const QVariant answer = co_await std::move(call);
  if (answer.typeId() == QMetaType::QVariantMap) co_return textKeyedMap(answer);
  if (answer.isValid()) wrongKind(u"getPackageInfo"_s, answer, "a map");
  co_return QVariantMap();
}

}  // namespace

MethodChannelShellHelper::MethodChannelShellHelper() = default;

MethodChannelShellHelper::~MethodChannelShellHelper() = default;

QCoro::Task<bool> MethodChannelShellHelper::appMutex(bool release) {
  return flagCall(u"appMutex"_s, QVariantMap{{u"mutexName"_s, QString::fromUtf16(kMutexName)}, {u"release"_s, release}});
}

QCoro::Task<bool> MethodChannelShellHelper::runAsAdmin(QString path) {
  return flagCall(u"runAsAdmin"_s, QVariantMap{{u"path"_s, path},
                                               {u"args"_s, QString::fromUtf16(kServiceStartArgs)},
                                               {u"wait"_s, false},
                                               {u"timeoutSec"_s, 60}});
}

QCoro::Task<bool> MethodChannelShellHelper::shellExecuteProcess(QString path, QString args) {
  return flagCall(u"shellExecuteProcess"_s, QVariantMap{{u"path"_s, path}, {u"args"_s, args}});
}

QCoro::Task<bool> MethodChannelShellHelper::createShortcut(QString shortcutPath, QString targetPath, QString workingDir,
                                                           QString arguments, QString iconPath) {
  return flagCall(u"createShortcut"_s, QVariantMap{{u"shortcutPath"_s, shortcutPath},
                                                   {u"targetPath"_s, targetPath},
                                                   {u"workingDir"_s, workingDir},
                                                   {u"arguments"_s, arguments},
                                                   {u"iconPath"_s, iconPath},
                                                   {u"description"_s, QString::fromUtf16(kShortcutDescription)}});
}

QCoro::Task<bool> MethodChannelShellHelper::startLogin(QStringList args) {
  return flagCall(u"startLogin"_s, QVariantMap{{u"args"_s, args.join(u',')}});
}

QCoro::Task<bool> MethodChannelShellHelper::startFastCodeControl(QStringList args) {
  return flagCall(u"startFastCodeControl"_s, QVariantMap{{u"args"_s, args.join(u',')}});
}

QCoro::Task<bool> MethodChannelShellHelper::showAlreadyWindows() { return flagCall(u"showAlreadyWindows"_s); }

QCoro::Task<bool> MethodChannelShellHelper::saveWindowHandle() { return flagCall(u"saveWindowHandle"_s); }

QCoro::Task<bool> MethodChannelShellHelper::isPexaUIShell() { return flagCall(u"isPexaUIShell"_s); }

QCoro::Task<bool> MethodChannelShellHelper::startPexaUIShell() { return flagCall(u"startPexaUIShell"_s); }

QCoro::Task<> MethodChannelShellHelper::quitMsgLoop() { return voidCall(u"quitMsgLoop"_s); }

QCoro::Task<bool> MethodChannelShellHelper::hideCurrentShowWindows() { return flagCall(u"hideCurrentShowWindows"_s); }

QCoro::Task<bool> MethodChannelShellHelper::restoreMinWindows() { return flagCall(u"restoreMinWindows"_s); }

QCoro::Task<QList<QVariantMap>> MethodChannelShellHelper::getMonitorInfo() { return monitorCall(); }

QCoro::Task<QMap<QString, QString>> MethodChannelShellHelper::getIEProxyInfo() { return proxyCall(); }

QCoro::Task<QVariantMap> MethodChannelShellHelper::getPackageInfo() { return packageCall(); }

QCoro::Task<bool> MethodChannelShellHelper::getSystemAccountAvailable() {
  return flagCall(u"getSystemAccountAvailable"_s, QVariantMap{{u"domainname"_s, u"."_s}, {u"userName"_s, QString()}});
}

QCoro::Task<std::optional<QString>> MethodChannelShellHelper::getWallerpaperPath(QString remoteId) {
  return textCall(u"getWallerpaperPath"_s, QVariantMap{{u"remoteId"_s, remoteId}});
}

WallpaperChanges& MethodChannelShellHelper::wallerpaperChanges() {
  if (!_wallpaper) _wallpaper = std::make_unique<WallpaperChanges>(QString::fromUtf16(kWallpaperChannel));
  return *_wallpaper;
}

QCoro::Task<std::optional<QString>> MethodChannelShellHelper::getLocalAppsInfoPath(QString remoteId) {
  return textCall(u"getLocalAppsInfoPath"_s, QVariantMap{{u"remoteId"_s, remoteId}});
}

QCoro::Task<bool> MethodChannelShellHelper::addQuickStartSeamless(QString iconPath, QString remoteId, QString key,
                                                                  QString name, QString accountName, bool isExist) {
  return flagCall(u"addQuickStartSeamless"_s, QVariantMap{{u"iconPath"_s, iconPath},
                                                          {u"remoteId"_s, remoteId},
                                                          {u"key"_s, key},
                                                          {u"name"_s, name},
                                                          {u"accountName"_s, accountName},
                                                          {u"isExist"_s, isExist}});
}

QCoro::Task<bool> MethodChannelShellHelper::deleteQuickStartSeamless(QString accountName, bool isClear) {
  return flagCall(u"deleteQuickStartSeamless"_s, QVariantMap{{u"isClear"_s, isClear}, {u"accountName"_s, accountName}});
}

QCoro::Task<bool> MethodChannelShellHelper::restoreQuickStartSeamless(std::optional<QString> name) {
  return flagCall(u"restoreQuickStartSeamless"_s, QVariantMap{{u"name"_s, name.value_or(QString())}});
}

QCoro::Task<bool> MethodChannelShellHelper::addSeamlessTaskBar(QString quit, QString close, QString seg) {
  return flagCall(u"addSeamlessTaskBar"_s, QVariantMap{{u"quit"_s, quit}, {u"close"_s, close}, {u"seg"_s, seg}});
}

QCoro::Task<bool> MethodChannelShellHelper::delSeamlessTaskBar() { return flagCall(u"delSeamlessTaskBar"_s); }

QCoro::Task<bool> MethodChannelShellHelper::taskbarSeamlessClick(int type) {
  return flagCall(u"taskbarSeamlessClick"_s, QVariantMap{{u"type"_s, type}});
}

QCoro::Task<bool> MethodChannelShellHelper::gameDriverInstall(bool isInstall, PexaThemeMode theme) {
  return flagCall(u"gameDriverInstall"_s,
                  QVariantMap{{u"isInstall"_s, isInstall}, {u"theme"_s, theme == PexaThemeMode::dark ? u"0"_s : u"1"_s}});
}

QCoro::Task<bool> MethodChannelShellHelper::isGameDriverInstall() { return flagCall(u"isGameDriverInstall"_s); }

QCoro::Task<bool> MethodChannelShellHelper::remotePrintInstall(bool isInstall) {
  return flagCall(u"remotePrintInstall"_s, QVariantMap{{u"isInstall"_s, isInstall}});
}

QCoro::Task<bool> MethodChannelShellHelper::isRemotePrintInstall() { return flagCall(u"isRemotePrintInstall"_s); }

QCoro::Task<> MethodChannelShellHelper::checkInstallStubDriver() { return voidCall(u"checkInstallStubDriver"_s); }

QCoro::Task<bool> MethodChannelShellHelper::checkSign(QString filename) {
  return flagCall(u"checkSign"_s, QVariantMap{{u"filename"_s, filename}});
}

QCoro::Task<bool> MethodChannelShellHelper::moveCloudCache(QString oldPath, QString newPath, QString title) {
  return flagCall(u"moveCloudCache"_s, QVariantMap{{u"oldPath"_s, oldPath}, {u"newPath"_s, newPath}, {u"title"_s, title}});
}

QCoro::Task<bool> MethodChannelShellHelper::startUsbipServer() { return flagCall(u"startUsbipServer"_s); }

QCoro::Task<bool> MethodChannelShellHelper::openUrl(QString url) {
  return flagCall(u"openUrl"_s, QVariantMap{{u"url"_s, url}});
}
