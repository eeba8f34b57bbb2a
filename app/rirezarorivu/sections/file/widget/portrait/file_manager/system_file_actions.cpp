#include "system_file_actions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "app_localizations.h"
#include "l10n.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

bool FileUtils::launchFile(const QString& path, QWidget* context) {
  if (!QFileInfo::exists(path)) {
    if (context != nullptr) PexaToast::showToast(context, getLocalizations(context).fileNotFound());
    return false;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShareUtils::onShareFiles(const QStringList& paths) {
  VnLogger::info(u"[share_utils] [onShareFiles] no share sheet on this system: "_s + paths.join(u", "_s));
  return false;
}

bool PhotoAlbum::save(const QString& path) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  const QFileInfo source(path);
  QString target = QDir(folder).filePath(source.fileName());
  for (int copy = 1; QFileInfo::exists(target); ++copy) {
    target = QDir(folder).filePath(source.completeBaseName() + u" ("_s + QString::number(copy) + u")"_s +
                                   (source.suffix().isEmpty() ? QString() : u"."_s + source.suffix()));
  }
  return QFile::copy(path, target);
}
