// The neighbours' calls the session switches make: the sized toast, the toast dialog, the
// browser and the local service's configuration.
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include "pending.h"
#include "remote_desktop_vm_services.h"
#include "sub_window_store.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopVMServices::showSessionToast(QWidget* context, const QString& text, int width) {
  if (context == nullptr) return;
  PexaToastOptions options;
  options.position = ToastPosition::center;
  options.width = width;
  PexaToast::showToast(context, text, std::move(options));
}

void RemoteDesktopVMServices::openToastDialog(QWidget* context, const QString& text, const QString& /*buttonText*/,
                                              std::function<void()> /*onButton*/) {
  // Until the toast dialog lands the reason is still told, as a plain toast without its button.
  vn::Pending::reached(u"RemoteDesktopVMServices.openToastDialog"_s);
  showSessionToast(context, text, 320);
}

void RemoteDesktopVMServices::openUrl(const QString& url) {
  if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
}

QCoro::Task<> RemoteDesktopVMServices::setConfigToService(QString value) {
  QCoro::Task<> writing = SubWindowStore::share().setConfigToService(std::move(value));
  co_await std::move(writing);
}
