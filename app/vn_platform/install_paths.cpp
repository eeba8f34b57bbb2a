#include "install_paths.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

namespace {

QString archFolderName() {
#if defined(__x86_64__)
  return u"x64"_s;
#elif defined(__aarch64__)
  return u"arm64"_s;
#elif defined(__i386__)
  return u"x86"_s;
#else
  return u"unknown"_s;
#endif
}

}  // namespace

QString dylibPrefix() { return u"lib"_s; }

QString dylibExtension() { return u".so"_s; }

QString libraryFileName(const QString& name) { return dylibPrefix() + name + dylibExtension(); }

QString installationDirOf(const QString& exeLink) {
  const QFileInfo link(exeLink);
  QString exe = link.canonicalFilePath();
  if (exe.isEmpty()) {
    // A program whose file was replaced while it runs (an update installed under it) still runs
    // its old image, which the link names with " (deleted)" after the path; its libraries are in
    // the same folder.
    exe = link.symLinkTarget();
    const QString replaced = u" (deleted)"_s;
    if (exe.endsWith(replaced)) exe.chop(replaced.size());
  }
  return QFileInfo(exe).absolutePath();
}

QString installationDir() {
  // /proc/self/exe names the running image even when the program was started through a link or
  // with a relative path; canonicalFilePath resolves every link on the way.
  return installationDirOf(u"/proc/self/exe"_s);
}

QString modulesDirName() { return u"plugins/linux/"_s + archFolderName(); }

QString modulesDir() { return installationDir() + u'/' + modulesDirName(); }

QString configIniPath() {
  QDir parent(installationDir());
  parent.cdUp();
  return QDir::cleanPath(parent.absolutePath() + u"/config.ini"_s);
}

QString installedLibraryPath(const QString& name) {
  return installationDir() + u'/' + libraryFileName(name);
}

QString webViewRuntimeFileName() { return libraryFileName(QStringLiteral("node")); }

QString webViewRuntimePath() { return installedLibraryPath(QStringLiteral("node")); }

}  // namespace vn::platform
