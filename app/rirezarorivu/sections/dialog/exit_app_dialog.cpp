#include "exit_app_dialog.h"

#include <QtCore/QVariant>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "kit/kit_text.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kBodyTextSize = 14;
constexpr double kBodyLineHeight = 1.57;
constexpr int kGapBeforeOption = 4;

vn::kit::KitText* bodyText(const QString& text, QWidget* parent) {
  vn::kit::KitText::Options options;
  options.text = text;
  options.style.size = kBodyTextSize;
  options.style.height = kBodyLineHeight;
  options.alignment = Qt::AlignLeft | Qt::AlignTop;
  return new vn::kit::KitText(std::move(options), parent);
}

}  // namespace

ExitAppDialog::ExitAppDialog(bool isLoggedIn, std::function<void(bool)> onSure, std::function<void()> onCancel,
                             QWidget* parent)
    : QWidget(parent), _onSure(std::move(onSure)), _onCancel(std::move(onCancel)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bodyText(texts.exitAppTitle(), body));
  // The international edition never shows the remote-access line; this build is never that one.
  column->addWidget(bodyText(texts.exitAppUnableRemoteControl(), body));
  column->addSpacing(kGapBeforeOption);
  if (isLoggedIn) {
    PexaCheckbox::Options option;
    option.text = texts.exitAppCancelAutoLogin();
    option.onChanged = [this] { flip(); };
    _checkbox = new PexaCheckbox(std::move(option), body);
    column->addWidget(_checkbox);
  }

  PexaAlertDialog::Options options;
  options.title = texts.rdQuitTitle();
  options.showCloseButton = true;
  options.closeCallback = [this] { cancel(); };
  options.bodyWidget = body;
  options.cancelText = texts.cancel();
  options.sureText = texts.shellOkBtn();
  options.cancelCallback = [this] { cancel(); };
  options.sureCallback = [this] {
    if (_onSure) _onSure(_cancelAutoLogin);
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _dialog = new PexaAlertDialog(std::move(options), this);
  layout->addWidget(_dialog);
}

ExitAppDialog::~ExitAppDialog() = default;

void ExitAppDialog::flip() {
  _cancelAutoLogin = !_cancelAutoLogin;
  if (_checkbox == nullptr) return;
  PexaCheckbox::Options options = _checkbox->options();
  options.value = _cancelAutoLogin;
  _checkbox->setOptions(std::move(options));
}

void ExitAppDialog::cancel() {
  if (_onCancel) _onCancel();
}

QCoro::Task<std::optional<bool>> ExitAppDialog::show(QWidget* context, bool isLoggedIn) {
  auto choice = std::make_shared<std::optional<bool>>();
  vn::kit::KitRouter::Builder builder = [choice, isLoggedIn](QWidget* parent) -> QWidget* {
    auto* dialog = new ExitAppDialog(isLoggedIn, {}, {}, parent);
    QPointer<ExitAppDialog> guard(dialog);
    dialog->_onSure = [guard, choice](bool cancelAutoLogin) {
      *choice = cancelAutoLogin;
      if (guard) vn::kit::popKitRoute(guard, QVariant(cancelAutoLogin));
    };
    // The dialog may already be gone when it is closed; then there is nothing to pop.
    dialog->_onCancel = [guard] {
      if (guard) vn::kit::popKitRoute(guard);
    };
    return dialog;
  };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  co_await std::move(shown);
  co_return *choice;
}
