/*
 * Supplies the default behaviour behind the scanner by forwarding to the QR code managers, the
 * router, the toast, the URL launcher and a file dialog. Callers go through instance(), which
 * prefers an installed replacement over the built-in object. The values read by webKey(),
 * vnidPlatform() and vnidAuthCode() live in the managers and not here, so they are meant to be
 * read after the matching post has been awaited.
 */
#include "scan_code_services.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_account.h"
#include "app_file_dialog_look.h"
#include "app_localizations.h"
#include "extend_screen.pb.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "qr_frame_source.h"
#include "toast/pexa_toast.h"
#include "vn_extend_screen_manager.h"
#include "vn_logger.h"
#include "vn_qrcode_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the replacement in a function-local static, so it exists from first use whatever the order
// of static initialisation. It starts out null, which means the defaults apply.
std::shared_ptr<ScanCodeServices>& installedServices() {
  static std::shared_ptr<ScanCodeServices> services;
  return services;
}

}  // namespace

QCoro::Task<bool> ScanCodeServices::postQrcodeId(QString id) {
  QCoro::Task<bool> posting = VNQrcodeWebMgr::share().postQrcodeId(std::move(id));
  const bool ok = co_await std::move(posting);
  co_return ok;
}

QString ScanCodeServices::webKey() { return VNQrcodeWebMgr::share().record().key; }

QCoro::Task<bool> ScanCodeServices::postQrcodeVnid(QString id) {
  QCoro::Task<bool> posting = VNQrcodeSlidMgr::share().postQrcodeVnid(std::move(id));
  const bool ok = co_await std::move(posting);
  co_return ok;
}

QString ScanCodeServices::vnidPlatform() { return VNQrcodeSlidMgr::share().platform(); }

QString ScanCodeServices::vnidAuthCode() { return VNQrcodeSlidMgr::share().authCode(); }

// The answer is discarded and a standard exception is only logged, so a failed post does not stop
// the caller's flow.
QCoro::Task<> ScanCodeServices::postAuthCodeReceived(QString authCode) {
  try {
    QCoro::Task<bool> posting = VNQrcodeSlidMgr::share().postAuthCodeVerify(u"received"_s, std::move(authCode));
    co_await std::move(posting);
  } catch (const std::exception& error) {
    VnLogger::info(u"[scan_code_services] [postAuthCodeReceived] "_s + QString::fromUtf8(error.what()));
  }
}

QString ScanCodeServices::signedInUserId() { return AppAccount::current().userId(); }

void ScanCodeServices::handleExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message) {
  VNExtendScreenManager::share()._handleExtendScreenSend(message);
}

// Name and arguments are taken by value, so the coroutine keeps its own copies while the page is
// open. `context` is used only before the first wait and need not live until the route ends.
QCoro::Task<QVariant> ScanCodeServices::pushNamed(const QWidget* context, QString name, QVariant arguments) {
  QCoro::Task<QVariant> pushing = PexaRouter::pushNamed(context, name, arguments);
  QVariant result = co_await std::move(pushing);
  co_return result;
}

void ScanCodeServices::replaceScanner(const QWidget* context, QString name, QVariant arguments) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  // Without a router delegate neither step runs: nothing is pushed and the scanner is not removed.
  if (delegate == nullptr) return;
  // The new page goes on first, so the page below the scanner never shows between the two.
  QCoro::Task<QVariant> pushing = delegate->pushNamed(name, arguments);
  // Nobody waits for the new page's result. Dropping a QCoro task does not cancel it, so the push
  // carries on.
  Q_UNUSED(pushing);
  delegate->removeWhereNamed(u"/scanCodeWidget"_s);
}

void ScanCodeServices::popUntilInfo(const QWidget* context) {
  PexaRouter::popUtil(context, [](const PexaBasePage& page) { return page.name() == u"/info"_s; });
}

void ScanCodeServices::toast(QWidget* context, const QString& text) { PexaToast::showToast(context, text); }

QCoro::Task<bool> ScanCodeServices::canLaunch(QUrl url) {
  QCoro::Task<bool> asking = PexaUrlLauncher::canLaunch(std::move(url));
  const bool can = co_await std::move(asking);
  co_return can;
}

// Only UrlLaunchError turns into false; another exception passes on to the caller.
QCoro::Task<bool> ScanCodeServices::openBrowser(QUrl url) {
  try {
    QCoro::Task<> opening = PexaUrlLauncher::openBrowser(std::move(url));
    co_await std::move(opening);
  } catch (const UrlLaunchError& error) {
    VnLogger::info(u"[scan_code_services] [openBrowser] "_s + error.message());
    co_return false;
  }
  co_return true;
}

void ScanCodeServices::copy(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

std::optional<QString> ScanCodeServices::pickPicture(QWidget* context) {
  QFileDialog dialog(context, l10n().scanQrcode());
  vn::theme::applyAppLook(dialog, context);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(u"Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"_s);
  // exec() blocks this call but keeps handling events, so the caller has to check that its own
  // objects still exist afterwards. Cancelling, an empty selection and an empty path all give no
  // value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().first();
  if (path.isEmpty()) return std::nullopt;
  return path;
}

QrFrameSource* ScanCodeServices::createFrameSource(QObject* parent) { return QrFrameSource::createDefault(parent); }

// Do not keep the returned reference: install() drops the previous replacement, which may destroy
// it. Ask again for each use.
ScanCodeServices& ScanCodeServices::instance() {
  static ScanCodeServices defaults;
  return installedServices() ? *installedServices() : defaults;
}

void ScanCodeServices::install(std::shared_ptr<ScanCodeServices> services) { installedServices() = std::move(services); }
