#include "webview_certificate_prompt.h"

#include <QtCore/QPointer>

#include <memory>

#include "app_localizations.h"
#include "global.h"
#include "kit/kit_future.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "time_source.h"
#include "vn_logger.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

WebviewCertificatePrompt::Services defaults() {
  WebviewCertificatePrompt::Services services;
  services.context = [] { return Global::appContextOrNull(); };
  services.setCertiVerification = [](bool on) { return VNRcConfigRpc::share().setCertiVerification(on); };
  return services;
}

struct Decision {
  bool open = true;
  vn::kit::SharedFuture<bool> answer;
  void decide(bool value) {
    if (!open) return;
    open = false;
    answer.complete(value);
  }
};

}  // namespace

WebviewCertificatePrompt::Services& WebviewCertificatePrompt::services() {
  static Services current = defaults();
  return current;
}

void WebviewCertificatePrompt::resetServicesForTest() { services() = defaults(); }

QCoro::Task<bool> WebviewCertificatePrompt::ask(QString url) {
  QWidget* context = services().context ? services().context() : nullptr;
  if (context == nullptr) {
    VnLogger::warning(u"[webview_certificate_prompt] [ask] no page to ask on; refused"_s);
    co_return false;
  }
  VnLogger::info(u"[webview_certificate_prompt] [ask] certificate refused for "_s + QUrl(url).host());
  auto decision = std::make_shared<Decision>();
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.webviewCertLoadFailedTitle();
  options.content = texts.webviewCertLoadFailedDesc();
  options.cancelText = texts.cancel();
  options.sureText = texts.skipAdd();
  options.sureCallback = [decision](QWidget* dialogContext) {
    if (dialogContext) PexaRouter::pop(dialogContext);
    if (!decision->open) return;
    const std::function<bool(bool)> set = services().setCertiVerification;
    if (set) set(false);
    decision->decide(true);
  };
  options.cancelCallback = [decision](QWidget* dialogContext) {
    if (dialogContext) PexaRouter::pop(dialogContext);
    decision->decide(false);
  };
  options.closeCallback = options.cancelCallback;
  [](QPointer<QWidget> where, RouterDialog::ModalDialogOptions dialog) -> QCoro::Task<> {
    try {
      if (where) co_await RouterDialog::showModalDialog(where.data(), std::move(dialog));
    } catch (const std::exception& error) {
      VnLogger::error(u"[webview_certificate_prompt] [ask] "_s + QString::fromUtf8(error.what()));
    }
  }(QPointer<QWidget>(context), std::move(options));
  // Whichever comes first: the user's decision or the time-out, which leaves the dialog open.
  vn::kit::SharedFuture<bool> outcome;
  std::unique_ptr<vn::toolkit::Timer> timeout =
      vn::toolkit::singleShot(kDecisionTimeoutMs, [outcome]() mutable { outcome.complete(false); });
  [](std::shared_ptr<Decision> d, vn::kit::SharedFuture<bool> out) -> QCoro::Task<> {
    const bool value = co_await d->answer.wait();
    out.complete(value);
  }(decision, outcome);
  const bool answer = co_await outcome.wait();
  timeout.reset();
  co_return answer;
}
