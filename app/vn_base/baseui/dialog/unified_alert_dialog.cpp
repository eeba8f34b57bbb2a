/*
 * Wraps a PexaAlertDialog in a layout without margins, so this widget takes its size from the
 * inner dialog. The options are read once, in the constructor; later changes go through dialog().
 */
#include "dialog/unified_alert_dialog.h"

#include <QtWidgets/QVBoxLayout>

#include "dialog/pexa_alert_dialog.h"

UnifiedAlertDialog::UnifiedAlertDialog(Options options, QWidget* parent) : QWidget(parent), _height(options.height), _width(options.width.value_or(kWidth)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Options not named here keep the inner dialog's defaults. The height is not passed on, so it is
  // only reported by dialogHeight() and does not shape the card.
  _dialog = new PexaAlertDialog({.context = options.context,
                                 .title = options.title,
                                 .showCloseButton = true,
                                 .closeCallback = std::move(options.closeCallback),
                                 .isRouterMode = true,
                                 .content = options.content,
                                 .bodyWidget = options.bodyWidget,
                                 .showFooter = options.showFooter,
                                 .sureText = options.sureText,
                                 .showCancelBtn = options.showCancelBtn,
                                 .sureCallback = std::move(options.sureCallback),
                                 .width = _width},
                                this);
  layout->addWidget(_dialog);
}

UnifiedAlertDialog::~UnifiedAlertDialog() = default;
