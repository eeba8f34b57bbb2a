#include "shell_helper_actions.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <cmath>

#include "helper_programs.h"
#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper::actions {
namespace {

constexpr int kStartWaitMs = 5000;

bool copyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator walk(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    const QFileInfo info = walk.fileInfo();
    const QString target = to + u'/' + QDir(from).relativeFilePath(path);
    if (info.isSymLink()) continue;
    if (info.isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else if (!QFile::copy(path, target)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool startProgram(const QString& program, const QString& arguments, bool wait, int timeoutSec) {
  const QString path = vn::platform::programFileName(program);
  if (path.isEmpty()) return false;
  const QStringList list = QProcess::splitCommand(arguments);
  const QFileInfo info(path);
  const QString folder = info.isAbsolute() ? info.absolutePath() : QString();
  if (!wait) return QProcess::startDetached(path, list, folder);
  QProcess process;
  process.setProgram(path);
  process.setArguments(list);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start();
  if (!process.waitForStarted(kStartWaitMs)) return false;
  if (!process.waitForFinished(std::max(1, timeoutSec) * 1000)) {
    process.kill();
    process.waitForFinished(kStartWaitMs);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool startUiShell() {
  QString program = qEnvironmentVariable("VN_UI_SHELL_PROGRAM");
  if (program.isEmpty()) program = vn::platform::installedProgramPath(u"PexaUIShell.exe"_s);
  if (!QFileInfo(program).isExecutable()) return false;
  return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

QVariantList monitors() {
  QVariantList list;
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (qsizetype i = 0; i < screens.size(); ++i) {
    QScreen* screen = screens.at(i);
    const QRect area = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    const auto device = [ratio](int logical) { return qint64(std::lround(logical * ratio)); };
    list << QVariantMap{{u"index"_s, qint64(i)},
                        {u"left"_s, device(area.left())},
                        {u"top"_s, device(area.top())},
                        {u"right"_s, device(area.left() + area.width())},
                        {u"bottom"_s, device(area.top() + area.height())},
                        {u"primary"_s, screen == QGuiApplication::primaryScreen()},
                        {u"title"_s, screen->name()}};
  }
  return list;
}

QVariantMap systemProxy() {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    const QString value = qEnvironmentVariable(name).trimmed();
    if (value.isEmpty()) continue;
    const QUrl url = QUrl::fromUserInput(value.contains(u"://"_s) ? value : u"http://"_s + value);
    if (!url.isValid() || url.host().isEmpty()) continue;
    const int port = url.port(url.scheme().startsWith(u"socks"_s) ? 1080 : 80);
    return {{u"ip"_s, url.host()}, {u"port"_s, QString::number(port)}};
  }
  return {};
}

QVariant packageInfo() { return packageInfoFile(QDir(vn::platform::installationDir()).filePath(u"package-info.json"_s)); }

QVariant packageInfoFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024) return {};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) return {};
  const QJsonObject object = document.object();
  QVariantMap info;
  if (object.value(u"packageID"_s).isDouble()) info.insert(u"packageID"_s, qint64(object.value(u"packageID"_s).toInteger()));
  if (object.value(u"channelName"_s).isString()) info.insert(u"channelName"_s, object.value(u"channelName"_s).toString());
  return info;
}

bool openUrl(const QString& url) {
  if (url.trimmed().isEmpty()) return false;
  const QFileInfo local(url);
  if (local.isAbsolute() && local.exists()) return QDesktopServices::openUrl(QUrl::fromLocalFile(local.absoluteFilePath()));
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(parsed);
}

bool moveFolder(const QString& from, const QString& to) {
  const QFileInfo source(from);
  if (!source.isAbsolute() || !QFileInfo(to).isAbsolute() || !source.isDir() || source.isSymLink()) return false;
  const QString sourcePath = source.canonicalFilePath();
  const QString targetPath = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
  if (targetPath == sourcePath || targetPath.startsWith(sourcePath + u'/')) return false;
  const QFileInfo target(targetPath);
  if (target.exists()) {
    if (!target.isDir() || !QDir(targetPath).isEmpty()) return false;
    if (!QDir().rmdir(targetPath)) return false;
  }
  QDir().mkpath(target.absolutePath());
  if (QDir().rename(sourcePath, targetPath)) return true;
  return copyTree(sourcePath, targetPath);
}

}  // namespace vn::plugins::shell_helper::actions
