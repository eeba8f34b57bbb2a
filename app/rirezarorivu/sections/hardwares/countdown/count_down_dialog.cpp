/*
 * Shows an hour and minute picker in a modal dialog and hands the choice to a callback on confirm.
 * The picker's changes land in a pair shared by the dialog's callbacks, so the caller hears
 * nothing until the confirm button is pressed.
 */
#include "count_down_dialog.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app_localizations.h"
#include "count_down_widget.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"

using namespace Qt::Literals::StringLiterals;

CountDownDialog::CountDownDialog(int initialHour, int initialMinute, bool includeNeverOption,
                                 std::function<void(int, int)> onChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"countDownDialog"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _picker = new CountDownWidget({.initialHour = initialHour,
                                 .initialMinute = initialMinute,
                                 .includeNeverOption = includeNeverOption,
                                 .neverLabel = {},
                                 .onChanged = std::move(onChanged),
                                 .textColor = std::nullopt,
                                 .hourUnitLabel = std::nullopt,
                                 .minuteUnitLabel = std::nullopt},
                                this);
  column->addWidget(_picker);
}

QCoro::Task<> CountDownDialog::show(const QWidget* context, std::function<void(int, int)> onConfirm,
                                    bool includeNeverOption, int initialHour, int initialMinute) {
  // Seeded with the initial time, so confirming without touching the picker still reports a value.
  // It is clamped to a day's range: 30 hours and 75 minutes become 23 and 59, and a negative value
  // becomes 0.
  auto pending = std::make_shared<std::pair<int, int>>(qBound(0, initialHour, 23), qBound(0, initialMinute, 59));
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.countDownSetting();
  options.bodyWidget = new CountDownDialog(initialHour, initialMinute, includeNeverOption,
                                           [pending](int hour, int minute) { *pending = {hour, minute}; });
  options.bodyPadding = QMargins(24, 20, 24, 20);
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  // The pending choice is simply dropped; onConfirm is not called.
  options.cancelCallback = [](QWidget* dialog) {
    if (dialog) PexaRouter::pop(dialog);
  };
  // The choice is reported before the dialog is popped. Holding the pair by shared_ptr keeps it
  // alive for as long as either callback exists.
  options.sureCallback = [pending, onConfirm = std::move(onConfirm)](QWidget* dialog) {
    if (onConfirm) onConfirm(pending->first, pending->second);
    if (dialog) PexaRouter::pop(dialog);
  };
  co_await RouterDialog::showModalDialog(context, std::move(options));
}
