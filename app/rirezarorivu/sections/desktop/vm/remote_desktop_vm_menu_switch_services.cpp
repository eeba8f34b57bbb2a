// The neighbours' calls the session switches make: the sized toast, the link toasts, the
// browser, the file browser, the main window's folder and remember switch, and the local
// service's configuration.
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "plugin_store_manager.h"
#include "shell_helper.h"
#include "toast/base_toast.h"
#include "remote_desktop_vm_services.h"
#include "sub_window_store.h"
#include "toast/pexa_toast.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopVMServices::showSessionToast(QWidget* context, const QString& text, int width) {
  if (context == nullptr) return;
  PexaToastOptions options;
  options.position = ToastPosition::center;
  options.width = width;
  PexaToast::showToast(context, text, std::move(options));
}

void RemoteDesktopVMServices::openToastDialog(QWidget* context, const QString& text, const QString& buttonText,
                                              std::function<void()> onButton) {
  if (context == nullptr) return;
  const double width = std::min(PexaToast::customMaxWidth(), double(context->window()->width() - 180));
  showLinkToast(context, text, buttonText, width, std::move(onButton));
}

void RemoteDesktopVMServices::showLinkToast(QWidget* context, const QString& text, const QString& linkText,
                                            double maxWidth, std::function<void()> onLink) {
  if (context == nullptr) return;
  PexaCustomToastOptions options;
  options.width = std::max(1.0, maxWidth);
  PexaToast::showCustomToast(
      context,
      [text, linkText, onLink = std::move(onLink)](QWidget* parent) -> QWidget* {
        auto* line = new QLabel(parent);
        line->setObjectName(u"sessionLinkToast"_s);
        line->setAlignment(Qt::AlignCenter);
        line->setTextFormat(Qt::RichText);
        line->setText(u"<span style=\"font-size:14px\">"_s + text.toHtmlEscaped() +
                      u"</span> <a href=\"open\" style=\"font-size:14px;color:#3773F5;text-decoration:none\">"_s +
                      linkText.toHtmlEscaped() + u"</a>"_s);
        line->setCursor(Qt::PointingHandCursor);
        QObject::connect(line, &QLabel::linkActivated, line, [onLink](const QString&) {
          if (onLink) onLink();
          BaseToast::dismiss();
        });
        return line;
      },
      ToastPosition::center, std::move(options));
}

void RemoteDesktopVMServices::openFolder(const QString& path) {
  if (path.isEmpty()) return;
  [](QString folder) -> QCoro::Task<> {
    QCoro::Task<bool> opening = ShellHelper::openUrl(std::move(folder));
    co_await std::move(opening);
  }(path);
}

QCoro::Task<QString> RemoteDesktopVMServices::screenVideoPath() { return PluginStoreManager::screenVideoPath(); }

QCoro::Task<> RemoteDesktopVMServices::setCloudRecordRememberSwitch(QString remoteId, bool on) {
  return PluginStoreManager::setCloudRecordRememberSwitch(std::move(remoteId), on);
}

void RemoteDesktopVMServices::openUrl(const QString& url) {
  if (url.isEmpty()) return;
  const QUrl address(url);
  if (!QDesktopServices::openUrl(address)) PexaUrlLauncher::tellNotOpened(address.toString());
}

QCoro::Task<bool> RemoteDesktopVMServices::setConfigToService(QString value) {
  QCoro::Task<bool> writing = SubWindowStore::share().setConfigToService(std::move(value));
  const bool kept = co_await std::move(writing);
  co_return kept;
}
