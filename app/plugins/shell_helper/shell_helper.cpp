#include "shell_helper.h"

QCoro::Task<bool> ShellHelper::appMutex(bool release) {
  return ShellHelperPlatform::instance().appMutex(release);
}

QCoro::Task<bool> ShellHelper::runAsAdmin(QString path) {
  return ShellHelperPlatform::instance().runAsAdmin(std::move(path));
}

QCoro::Task<bool> ShellHelper::shellExecuteProcess(QString path, QString args) {
  return ShellHelperPlatform::instance().shellExecuteProcess(std::move(path), std::move(args));
}

QCoro::Task<bool> ShellHelper::createShortcut(QString shortcutPath, QString targetPath, QString workingDir, QString arguments, QString iconPath) {
  return ShellHelperPlatform::instance().createShortcut(std::move(shortcutPath), std::move(targetPath), std::move(workingDir), std::move(arguments), std::move(iconPath));
}

QCoro::Task<bool> ShellHelper::startLogin(QStringList args) {
  return ShellHelperPlatform::instance().startLogin(std::move(args));
}

QCoro::Task<bool> ShellHelper::startFastCodeControl(QStringList args) {
  return ShellHelperPlatform::instance().startFastCodeControl(std::move(args));
}

QCoro::Task<bool> ShellHelper::showAlreadyWindows() {
  return ShellHelperPlatform::instance().showAlreadyWindows();
}

QCoro::Task<bool> ShellHelper::saveWindowHandle() {
  return ShellHelperPlatform::instance().saveWindowHandle();
}

QCoro::Task<bool> ShellHelper::isPexaUIShell() {
  return ShellHelperPlatform::instance().isPexaUIShell();
}

QCoro::Task<bool> ShellHelper::startPexaUIShell() {
  return ShellHelperPlatform::instance().startPexaUIShell();
}

QCoro::Task<> ShellHelper::quitMsgLoop() {
  return ShellHelperPlatform::instance().quitMsgLoop();
}

QCoro::Task<bool> ShellHelper::hideCurrentShowWindows() {
  return ShellHelperPlatform::instance().hideCurrentShowWindows();
}

QCoro::Task<bool> ShellHelper::restoreMinWindows() {
  return ShellHelperPlatform::instance().restoreMinWindows();
}

QCoro::Task<QList<QVariantMap>> ShellHelper::getMonitorInfo() {
  return ShellHelperPlatform::instance().getMonitorInfo();
}

QCoro::Task<QMap<QString, QString>> ShellHelper::getIEProxyInfo() {
  return ShellHelperPlatform::instance().getIEProxyInfo();
}

QCoro::Task<QVariantMap> ShellHelper::getPackageInfo() {
  return ShellHelperPlatform::instance().getPackageInfo();
}

QCoro::Task<bool> ShellHelper::getSystemAccountAvailable() {
  return ShellHelperPlatform::instance().getSystemAccountAvailable();
}

QCoro::Task<std::optional<QString>> ShellHelper::getWallerpaperPath(QString remoteId) {
  return ShellHelperPlatform::instance().getWallerpaperPath(std::move(remoteId));
}

WallpaperChanges& ShellHelper::wallerpaperChanges() { return ShellHelperPlatform::instance().wallerpaperChanges(); }

QCoro::Task<std::optional<QString>> ShellHelper::getLocalAppsInfoPath(QString remoteId) {
  return ShellHelperPlatform::instance().getLocalAppsInfoPath(std::move(remoteId));
}

QCoro::Task<bool> ShellHelper::addQuickStartSeamless(QString iconPath, QString remoteId, QString key, QString name, QString accountName, bool isExist) {
  return ShellHelperPlatform::instance().addQuickStartSeamless(std::move(iconPath), std::move(remoteId), std::move(key), std::move(name), std::move(accountName), isExist);
}

QCoro::Task<bool> ShellHelper::deleteQuickStartSeamless(QString accountName, bool isClear) {
  return ShellHelperPlatform::instance().deleteQuickStartSeamless(std::move(accountName), isClear);
}

QCoro::Task<bool> ShellHelper::restoreQuickStartSeamless(std::optional<QString> name) {
  return ShellHelperPlatform::instance().restoreQuickStartSeamless(std::move(name));
}

QCoro::Task<bool> ShellHelper::addSeamlessTaskBar(QString quit, QString close, QString seg) {
  return ShellHelperPlatform::instance().addSeamlessTaskBar(std::move(quit), std::move(close), std::move(seg));
}

QCoro::Task<bool> ShellHelper::delSeamlessTaskBar() {
  return ShellHelperPlatform::instance().delSeamlessTaskBar();
}

QCoro::Task<bool> ShellHelper::taskbarSeamlessClick(int type) {
  return ShellHelperPlatform::instance().taskbarSeamlessClick(type);
}

QCoro::Task<bool> ShellHelper::gameDriverInstall(bool isInstall, PexaThemeMode theme) {
  return ShellHelperPlatform::instance().gameDriverInstall(isInstall, theme);
}

QCoro::Task<bool> ShellHelper::isGameDriverInstall() {
  return ShellHelperPlatform::instance().isGameDriverInstall();
}

QCoro::Task<bool> ShellHelper::remotePrintInstall(bool isInstall) {
  return ShellHelperPlatform::instance().remotePrintInstall(isInstall);
}

QCoro::Task<bool> ShellHelper::isRemotePrintInstall() {
  return ShellHelperPlatform::instance().isRemotePrintInstall();
}

QCoro::Task<> ShellHelper::checkInstallStubDriver() {
  return ShellHelperPlatform::instance().checkInstallStubDriver();
}

QCoro::Task<bool> ShellHelper::checkSign(QString filename) {
  return ShellHelperPlatform::instance().checkSign(std::move(filename));
}

QCoro::Task<bool> ShellHelper::moveCloudCache(QString oldPath, QString newPath, QString title) {
  return ShellHelperPlatform::instance().moveCloudCache(std::move(oldPath), std::move(newPath), std::move(title));
}

QCoro::Task<bool> ShellHelper::startUsbipServer() {
  return ShellHelperPlatform::instance().startUsbipServer();
}

QCoro::Task<bool> ShellHelper::openUrl(QString url) {
  return ShellHelperPlatform::instance().openUrl(std::move(url));
}
