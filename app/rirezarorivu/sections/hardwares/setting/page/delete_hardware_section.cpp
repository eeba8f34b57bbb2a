#include "delete_hardware_section.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "hardware_checks.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

DeleteHardwareSection::DeleteHardwareSection(std::shared_ptr<WakeupDeviceItem> device,
                                             RunWithLoading runWithDeleteLoading, std::function<void()> onDeleted,
                                             QWidget* parent)
    : QWidget(parent),
      _device(std::move(device)),
      _runWithDeleteLoading(std::move(runWithDeleteLoading)),
      _onDeleted(std::move(onDeleted)) {
  setObjectName(u"deleteHardwareSection"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 0, 16, 16);
  const QString text = getLocalizations(this).deleteHardwareByType(hardwareName());
  const QPointer<DeleteHardwareSection> self(this);
  ListItemButton::Options options;
  options.text = text;
  options.onTap = [self] {
    if (!self) return;
    QCoro::Task<> deleting = self->_delete();
    Q_UNUSED(deleting);
  };
  _button = new ListItemButton(options, this);
  _button->setObjectName(u"deleteHardwareButton"_s);
  _button->setAccessibleName(text);
  layout->addWidget(_button);
}

void DeleteHardwareSection::applyColors() {
  // The theme is known once the row sits in a window.
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  ListItemButton::Options options = _button->options();
  const QColor card = HardwareSettingCard::cardColor(colors);
  if (options.textColor == colors.danger && options.color == card) return;
  options.textColor = colors.danger;
  options.color = card;
  options.hoverColor = colors.fill2;
  options.activeColor = colors.fill3;
  _button->setOptions(std::move(options));
}

void DeleteHardwareSection::showEvent(QShowEvent* event) {
  applyColors();
  QWidget::showEvent(event);
}

void DeleteHardwareSection::paintEvent(QPaintEvent* event) {
  // A theme change repaints: the colours follow it.
  applyColors();
  QWidget::paintEvent(event);
}

QString DeleteHardwareSection::hardwareName() const {
  const AppLocalizations& texts = getLocalizations(this);
  return _device && _device->powerboardFlag ? texts.hardwareTypePowerboard() : texts.hardwareTypeSocket();
}

QCoro::Task<> DeleteHardwareSection::_delete() {
  const QString sn = _device ? _device->sn : QString();
  if (sn.isEmpty()) co_return;
  const QPointer<DeleteHardwareSection> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const QString kind = hardwareName();
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.warmTips();
  dialog.content = texts.confirmDeleteHardwareByType(kind);
  dialog.showCloseButton = false;
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.creditApplyOkBtn();
  dialog.cancelCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, false);
  };
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(this, std::move(dialog));
  const QVariant answer = co_await std::move(asking);
  if (!self || !answer.toBool()) co_return;
  QWidget* root = window();
  const QPointer<QWidget> toastContext(root);
  // The callback runs even when the row went with its page meanwhile.
  const std::function<void()> deleted = _onDeleted;
  std::optional<QString> failure;
  try {
    auto request = [sn]() -> QCoro::Task<void> {
      QCoro::Task<void> deleting = HardwareSettingServices::current().deleteSmartPlug(sn);
      co_await std::move(deleting);
    };
    QCoro::Task<void> running = _runWithDeleteLoading ? _runWithDeleteLoading(request) : request();
    co_await std::move(running);
  } catch (const PHttpError& error) {
    const ResponseError read = ResponseError::of(error);
    QString message = read.body.value(u"message"_s).toString().trimmed();
    if (message.isEmpty() && error.response()) {
      const std::optional<QCborMap> body = error.jsonData();
      if (body) message = body->value(u"message"_s).toString().trimmed();
    }
    failure = message.isEmpty() ? texts.deleteHardwareByTypeFailed(kind) : message;
  } catch (const std::exception&) {
    failure = texts.deleteHardwareByTypeFailed(kind);
  }
  if (failure) {
    if (self && toastContext) PexaToast::showToast(toastContext.data(), *failure);
    co_return;
  }
  if (self && toastContext) PexaToast::showToast(toastContext.data(), texts.deleteHardwareByTypeSuccess(kind));
  if (deleted) deleted();
}
