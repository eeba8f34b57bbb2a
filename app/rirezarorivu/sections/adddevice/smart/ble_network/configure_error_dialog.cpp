/*
 * Builds the card for a failed hardware add: a paragraph with a tappable link and a picture go
 * into a body widget, and a PexaAlertDialog wraps that body with the two buttons. The link's
 * callback goes to the text as it is, while each button's callback is wrapped so that the dialog
 * is closed before the caller's action runs.
 */
#include "configure_error_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "custom_rich_text.h"
#include "dialog/alert_dialog_model.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "smart_add_widgets.h"

using namespace Qt::Literals::StringLiterals;

ConfigureErrorDialog::ConfigureErrorDialog(const QString& image, std::function<void()> onKnowDetail,
                                           std::function<void()> onCancel, std::function<void()> onReturn,
                                           QWidget* parent)
    : QWidget(parent), _image(image) {
  setObjectName(u"configureErrorDialog"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  const auto& theme = vn::kit::theme(parent);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CustomRichText::Options paragraph;
  paragraph.text = texts.networkConnectionFailed() + u" "_s + texts.knowDetail() + u"\n"_s +
                   texts.longPressSwitchButton5sToRestoreFactory();
  // The highlight repeats a piece of the full text exactly, so the link is the knowDetail() part
  // between the space and the line break.
  paragraph.highlight = texts.knowDetail();
  paragraph.style = KitSpanStyle{.color = theme.text1, .fontSize = 14};
  paragraph.highlightStyle = KitSpanStyle{.color = QColor(0xFF3773F5), .fontSize = 14};
  paragraph.highlightTappable = true;
  paragraph.onTap = std::move(onKnowDetail);
  auto* text = new CustomRichText(paragraph, body);
  text->setObjectName(u"configureErrorText"_s);
  column->addWidget(text);
  column->addSpacing(20);
  auto* picture = new SmartAddPicture(image, QSize(280, 146), body, 8, theme.fill1);
  // The width limits are opened so the column can stretch the picture across the body instead of
  // holding it to 280.
  picture->setMinimumWidth(0);
  picture->setMaximumWidth(QWIDGETSIZE_MAX);
  picture->setObjectName(u"configureErrorPicture"_s);
  column->addWidget(picture);
  column->addSpacing(20);

  const QPointer<ConfigureErrorDialog> self(this);
  PexaAlertDialog::Options options;
  options.title = texts.hardwareAddFailed();
  options.level = Level::error;
  options.showCloseButton = true;
  options.bodyWidget = body;
  options.bodyPadding = QMargins(24, 16, 24, 16);
  options.cancelText = texts.cancel();
  options.sureText = texts.returnToPreviousStep();
  options.cancelCallback = [self, onCancel = std::move(onCancel)] {
    // The copy on the stack is needed because closing the dialog may destroy the button's callback
    // together with its captures; the action must still be callable afterwards. An empty function
    // is skipped.
    const std::function<void()> action = onCancel;
    if (self) PexaRouter::hideDialog(self);
    if (action) action();
  };
  options.sureCallback = [self, onReturn = std::move(onReturn)] {
    const std::function<void()> action = onReturn;
    if (self) PexaRouter::hideDialog(self);
    if (action) action();
  };
  _dialog = new PexaAlertDialog(options, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
}
