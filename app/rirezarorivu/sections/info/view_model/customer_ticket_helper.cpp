/*
 * Takes a ticket request through to the browser: open() checks that the feature and the asking
 * page are allowed, answers the page, then goes straight to the ticket page or shows a dialog with
 * two choices. Both choices end in openTicketPage(), which asks the ticketUrl service for an
 * address with or without the log and opens it. The state kept here is one process-wide flag,
 * which submitLogsAndTicket() holds while its work runs.
 */
#include "customer_ticket_helper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_localizations.h"
#include "info_panel_services.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool& submitting() {
  static bool flag = false;
  return flag;
}

// Does nothing when no page started the request. Success is sent as {"ok":true}; a refusal adds
// its reason, as in {"ok":false,"reason":"invalid_origin"}.
void sendResult(const std::shared_ptr<WebViewController>& controller, bool ok, const QString& reason = {}) {
  if (!controller) return;
  QJsonObject result{{u"ok"_s, ok}};
  if (!reason.isEmpty()) result.insert(u"reason"_s, reason);
  WebViewUtils::sendJsEvent(controller, u"showCustomerTicketResult"_s,
                            QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
}


}  // namespace

// The query goes before the trailing slash, or the slash in front of "?" would stay:
// "my-benefits/?tab=1" becomes "/my-benefits/?tab=1", "/my-benefits/" and then "/my-benefits". An
// empty fragment becomes "/", which the size check keeps.
QString CustomerTicketHelper::normalizeFragmentPath(const QString& fragment) {
  QString path = fragment.startsWith(u'/') ? fragment : u"/"_s + fragment;
  const qsizetype query = path.indexOf(u'?');
  if (query >= 0) path.truncate(query);
  if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

bool CustomerTicketHelper::isOfficialBenefitsUrl(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (address.isEmpty() || !url.isValid()) return false;
  const QUrl canonical(InfoPanelLinks::benefitsAddress());
  // Host and path alone would let "http://" or another port of that host pass.
  if (url.scheme() != u"https"_s) return false;
  if (url.host().compare(canonical.host(), Qt::CaseInsensitive) != 0) return false;
  // A missing port counts as 443, so an address that spells out the default port equals one that
  // omits it.
  if (url.port(443) != canonical.port(443)) return false;
  if (url.path() != canonical.path()) return false;
  const QString fragment = normalizeFragmentPath(url.fragment(QUrl::FullyDecoded));
  const QString wanted = normalizeFragmentPath(canonical.fragment(QUrl::FullyDecoded));
  // The added slash keeps the match on whole path segments: "/my-benefits/coupons" passes,
  // "/my-benefits-old" does not.
  return fragment == wanted || fragment.startsWith(wanted + u"/"_s);
}

QCoro::Task<std::optional<QString>> CustomerTicketHelper::readCurrentHref(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<QString>> evaluating = controller->evaluate(u"location.href"_s);
    std::optional<QString> value = co_await std::move(evaluating);
    if (!value) co_return std::nullopt;
    // Views give the value JSON-quoted.
    const QJsonDocument quoted = QJsonDocument::fromJson(u"["_s.append(*value).append(u"]"_s).toUtf8());
    // The brackets turn a quoted string into a one-element array that the parser takes as a
    // document: "abc" in quotes becomes ["abc"] and yields abc.
    if (quoted.isArray() && quoted.array().size() == 1 && quoted.array().at(0).isString()) {
      std::optional<QString> decoded = quoted.array().at(0).toString();
      co_return decoded;
    }
    // Text that did not parse as one JSON string is returned as it came.
    co_return value;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[customer_ticket_helper] read location.href failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

bool CustomerTicketHelper::isSubmitting() { return submitting(); }

void CustomerTicketHelper::resetForTests() { submitting() = false; }

QCoro::Task<> CustomerTicketHelper::open(QWidget* context, std::shared_ptr<WebViewController> controller) {
  const QPointer<QWidget> where(context);
  if (!where) co_return;
  const InfoPanelServices& services = InfoPanelServices::instance();
  if (services.isInternational && services.isInternational()) {
    sendResult(controller, false, u"feature_disabled"_s);
    co_return;
  }
  if (controller) {
    QCoro::Task<std::optional<QString>> reading = readCurrentHref(controller);
    const std::optional<QString> href = co_await std::move(reading);
    // An address that could not be read becomes "", which the check refuses, so such a page gets
    // "invalid_origin".
    if (!isOfficialBenefitsUrl(href.value_or(QString()))) {
      VnLogger::warning(u"[customer_ticket_helper] reject showCustomerTicket, href="_s + href.value_or(QString()));
      sendResult(controller, false, u"invalid_origin"_s);
      co_return;
    }
  }
  // The widget may have been destroyed while the page's address was being read.
  if (!where) co_return;
  // Tells the page that its request was accepted; the user has not chosen anything yet and no
  // ticket page is open.
  sendResult(controller, true);
  const bool canUpload = services.logUploadApi && !services.logUploadApi().isEmpty();
  if (!canUpload) {
    co_await openTicketPage(false);
    co_return;
  }
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.customerSvcTicket();
  options.content = texts.submitLogsToQuicklyLocateAndResolveIssues();
  options.cancelText = texts.onlySubmitTicket();
  options.sureText = texts.submitLogsAndTicket();
  options.cancelCallback = [](QWidget* dialogContext) {
    openTicketPage(false);
    PexaRouter::pop(dialogContext);
  };
  options.sureCallback = [](QWidget* dialogContext) { submitLogsAndTicket(dialogContext); };
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  try {
    co_await RouterDialog::showModalDialog(where.data(), std::move(options));
  } catch (const std::exception& error) {
    VnLogger::warning(u"[customer_ticket_helper] the ticket dialog failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> CustomerTicketHelper::submitLogsAndTicket(QWidget* context) {
  if (submitting()) co_return;
  // Set before the first suspension, so a second tap already finds it.
  submitting() = true;
  // The window is looked up before the pop below, while the dialog's context is still there to
  // ask.
  QWidget* root = context != nullptr ? context->window() : nullptr;
  if (root != nullptr) PexaToast::showToast(root, l10n().waitForUpload(), {.isManualDismiss = true});
  if (context != nullptr) PexaRouter::pop(context);
  try {
    co_await openTicketPage(true);
  } catch (const std::exception&) {
  }
  // Reached after a caught failure too; otherwise the manually dismissed toast would stay and the
  // flag would refuse later uploads.
  BaseToast::dismiss();
  submitting() = false;
}

QCoro::Task<> CustomerTicketHelper::openTicketPage(bool withLog) {
  const auto& build = InfoPanelServices::instance().ticketUrl;
  if (!build) co_return;
  try {
    QCoro::Task<QString> building = build(withLog);
    const QString address = co_await std::move(building);
    InfoPanelServices::openLink(address);
  } catch (const std::exception&) {
  }
}
