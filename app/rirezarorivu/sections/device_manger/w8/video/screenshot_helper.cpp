#include "screenshot_helper.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"
#include "vn_path_utils.h"
#include "w8_video_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One counter for the whole window engine: it numbers every screenshot file of the engine.
std::atomic<int>& engineCounter() {
  static std::atomic<int> counter{1};
  return counter;
}

// The surface as laid out, at one image pixel per layout pixel; empty when nothing could be encoded.
QByteArray pngOf(QWidget* surface) {
  QImage pixels(surface->size(), QImage::Format_ARGB32);
  pixels.setDevicePixelRatio(1);
  pixels.fill(Qt::black);
  surface->render(&pixels);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(pixels)) return {};
  return bytes;
}

// The surface is on screen: made, not hidden behind the no-signal panel and of some size.
bool onScreen(QWidget* surface) {
  return surface != nullptr && surface->isVisible() && surface->width() > 0 && surface->height() > 0;
}

}  // namespace

QString ScreenshotHelper::nextFileName(const QDateTime& now) {
  const int n = engineCounter().fetch_add(1);
  return u"vornic_"_s + now.toString(u"yyyyMMddHHmmss"_s) + u'_' + QString::number(n) + u".png"_s;
}

bool ScreenshotHelper::openDirectory(const QString& folder) {
  QProcess opener;
  opener.setProgram(u"xdg-open"_s);
  opener.setArguments({QDir::toNativeSeparators(QDir::cleanPath(folder))});
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  if (opener.startDetached()) return true;
  VnLogger::warning(u"W0.8: Failed to open directory: "_s + opener.errorString());
  return false;
}

QCoro::Task<QString> ScreenshotHelper::handleCutScreen(QPointer<QWidget> key) {
  _key = key;
  auto asking = W8VideoServices::instance().screenshotFolder();
  const QString folder = co_await std::move(asking);
  QWidget* surface = key.data();
  if (!onScreen(surface)) throw std::runtime_error("Invalid render object for screenshot");
  if (!VnPathUtils::checkPathHasWritePermission(folder)) {
    showPermissionToast();
    co_return QString();
  }
  const QByteArray png = pngOf(surface);
  if (png.isEmpty()) co_return QString();
  const QString path = QDir(folder).filePath(nextFileName(QDateTime::currentDateTime()));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
    // Nothing was written: no "saved" toast for a file that is not there.
    VnLogger::warning(u"[w8_screen_shot_vm] [handleCutScreen] not saved: "_s + file.errorString());
    co_return QString();
  }
  showFolderToast(folder);
  co_return path;
}

void ScreenshotHelper::showFolderToast(const QString& folder) {
  QWidget* surface = _key.data();
  if (surface == nullptr) {
    VnLogger::info(
        u"[w8_screen_shot_vm] [_openW8DirectoryDialog] Cannot open directory dialog - context is null or not mounted"_s);
    return;
  }
  try {
    const AppLocalizations& texts = getLocalizations(surface);
    const QString saved = texts.rdMenuSavedScreenShot();
    const QString link = texts.rdMenuOpenSavedDir();
    PexaCustomToastOptions options;
    options.width = std::max(1.0, std::min(PexaToast::customMaxWidth(), double(surface->window()->width() - 180)));
    PexaToast::showCustomToast(
        surface,
        [saved, link, folder](QWidget* parent) -> QWidget* {
          auto* line = new QLabel(parent);
          line->setObjectName(u"w8ScreenshotToast"_s);
          line->setAlignment(Qt::AlignCenter);
          line->setTextFormat(Qt::RichText);
          line->setText(u"<span style=\"font-size:14px;color:#FFFFFF\">"_s + saved.toHtmlEscaped() +
                        u"</span> <a href=\"open\" style=\"font-size:14px;color:#3773F5;text-decoration:none\">"_s +
                        link.toHtmlEscaped() + u"</a>"_s);
          line->setCursor(Qt::PointingHandCursor);
          QObject::connect(line, &QLabel::linkActivated, line, [folder](const QString&) {
            W8VideoServices& services = W8VideoServices::instance();
            services.openFolder(folder);
            BaseToast::dismiss();
            services.track(u"W0.8远程桌面_打开保存文件夹"_s);
          });
          return line;
        },
        ToastPosition::center, std::move(options));
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_screen_shot_vm] [_openW8DirectoryDialog] Failed to open directory dialog: "_s +
                    QString::fromUtf8(error.what()) + u", Stack trace: "_s);
  }
}

void ScreenshotHelper::showPermissionToast() {
  QWidget* surface = _key.data();
  if (surface == nullptr) {
    VnLogger::info(u"[w8_screen_shot_vm] [_showPermissionToast] Cannot show toast - context is null or not mounted"_s);
    return;
  }
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(surface, getLocalizations(surface).rdMenuRecordingScreenPermissionTips(), std::move(options));
}
