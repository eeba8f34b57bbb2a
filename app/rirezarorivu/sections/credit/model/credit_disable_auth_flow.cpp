#include "credit_disable_auth_flow.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>
#include <utility>

#include "app_localizations.h"
#include "credit_text_styles.h"
#include "credit_verify_config_lookup.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "router_dialog.h"
#include "track_log.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<QCoro::Task<bool>(QWidget*)>& askSlot() {
  static std::function<QCoro::Task<bool>(QWidget*)> ask;
  return ask;
}

void report(const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"设置_安全"_s;
  event.action = u"安全验证方式_关闭免密远控确认提示"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QWidget* tipsBody() {
  auto* body = new QWidget();
  body->setObjectName(u"creditTipsBody"_s);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& t = vn::kit::theme(body);
  for (const auto& [name, text, colour] : {std::tuple{u"creditTipsQuestion"_s, texts.selectVerifyTypeCreditClose(), t.text1},
                                            std::tuple{u"creditTipsText"_s, texts.selectVerifyTypeCreditCloseText(), t.text2}}) {
    auto* label = new QLabel(text, body);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyCreditLabelStyle(label, centeredLabelTextStyle(body, colour, 14));
    column->addWidget(label);
  }
  return body;
}

}  // namespace

void CreditDisableAuthFlow::setAskForTesting(std::function<QCoro::Task<bool>(QWidget*)> ask) { askSlot() = std::move(ask); }

QCoro::Task<bool> CreditTipsDialog::show(QWidget* context) {
  const AppLocalizations& texts = l10n();
  auto answered = std::make_shared<bool>(false);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.settingCreditByPhone();
  options.bodyWidget = tipsBody();
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.sureText = texts.confirm();
  options.cancelText = texts.cancel();
  options.sureCallback = [answered](QWidget* dialog) {
    if (*answered) return;
    *answered = true;
    report(u"确定"_s);
    PexaRouter::pop(dialog, false, true);
  };
  options.cancelCallback = [answered](QWidget* dialog) {
    if (*answered) return;
    *answered = true;
    report(u"取消"_s);
    PexaRouter::pop(dialog, false, false);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context, std::move(options));
  const QVariant answer = co_await std::move(showing);
  co_return answer.isValid() && answer.toBool();
}

QCoro::Task<bool> CreditDisableAuthFlow::confirmAndDisable(QWidget* context) {
  QPointer<QWidget> where = context;
  QCoro::Task<bool> asking = askSlot() ? askSlot()(context) : CreditTipsDialog::show(context);
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !where || !where->isVisible()) co_return false;
  VNRcConfigRpc::share().setUseAppAuth();
  if (VNRcConfigModel* config = CreditVerifyConfigLookup::resolveModel()) config->notifyListeners();
  co_return true;
}
