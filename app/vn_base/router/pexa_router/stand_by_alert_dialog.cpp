/*
 * Lays the alert's values out in one column, from the header row down to the buttons. Everything
 * happens in the constructor and nothing is updated later, so changed values need a new dialog.
 * The card does not close itself: its buttons only run the actions they were given.
 */
#include "stand_by_alert_dialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// `parent` is also the receiver of the connection, so the action is dropped when the dialog is
// destroyed. Without an action the button still shows, but a click does nothing.
QPushButton* button(const QString& objectName, const QString& text, const std::function<void()>& action,
                    QWidget* parent) {
  auto* pushButton = new QPushButton(text, parent);
  pushButton->setObjectName(objectName);
  if (action) QObject::connect(pushButton, &QPushButton::clicked, parent, [action] { action(); });
  return pushButton;
}

}  // namespace

StandByAlertDialog::StandByAlertDialog(const PexaAlertDialogValues& values, QWidget* parent) : QFrame(parent) {
  setObjectName(u"standByAlertDialog"_s);
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, values.bgColor.value_or(look.color(QPalette::Light)));
  setPalette(look);
  // The width is fixed, the height only a lower bound, so long content can still grow. Fractions
  // are cut: 320.9 becomes 320.
  if (values.width) setFixedWidth(int(*values.width));
  if (values.height > 0) setMinimumHeight(int(values.height));

  auto* column = new QVBoxLayout(this);
  if (values.showHeader) {
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(values.title, this);
    title->setObjectName(u"alertTitle"_s);
    header->addWidget(title, 1);
    if (values.showCloseButton) header->addWidget(button(u"alertClose"_s, u"×"_s, values.onClose, this));
    column->addLayout(header);
  }
  if (values.headerWidget != nullptr) column->addWidget(values.headerWidget);
  auto* body = new QVBoxLayout();
  if (values.bodyPadding) body->setContentsMargins(*values.bodyPadding);
  if (values.content) {
    auto* content = new QLabel(*values.content, this);
    content->setObjectName(u"alertContent"_s);
    content->setWordWrap(true);
    body->addWidget(content);
  }
  for (QWidget* widget : {values.centerModalWidget, values.bodyWidget}) {
    if (widget != nullptr) body->addWidget(widget);
  }
  // The body layout had no parent widget until now, so this is where the caller's centre and body
  // widgets become children of the card.
  column->addLayout(body, 1);
  if (values.footWidget != nullptr) column->addWidget(values.footWidget);
  if (values.showDontRemind) {
    auto* box = new QCheckBox(values.dontRemindText.value_or(QString()), this);
    box->setObjectName(u"alertDontRemind"_s);
    // Set before the signal is connected, so the initial state does not reach the callback as a
    // change by the user.
    box->setChecked(values.dontRemindValue);
    if (values.onDontRemindChanged) {
      connect(box, &QCheckBox::toggled, this, [changed = values.onDontRemindChanged](bool on) { changed(on); });
    }
    column->addWidget(box);
  }
  if (values.showButtons) {
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // A text that is given but empty still makes a button, with a blank face.
    if (values.showCancelBtn && values.cancelText) {
      buttons->addWidget(button(u"alertCancel"_s, *values.cancelText, values.onCancel, this));
    }
    if (values.showSureBtn && values.sureText) {
      buttons->addWidget(button(u"alertSure"_s, *values.sureText, values.onSure, this));
    }
    column->addLayout(buttons);
  }
}
