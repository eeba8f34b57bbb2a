/*
 * Builds a modal-style form for user name and password and hands the result over as
 * RdpCredentials. The constructor creates the widgets without texts and showTexts() fills them in,
 * both at the start and again on each language change, so the typed input is left alone. After the
 * dialog is accepted, takeCredentials() splits the user field into domain and user and empties the
 * password field.
 */
#include "rdp_login_dialog.h"

#include <QtCore/QEvent>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {

RdpLoginDialog::RdpLoginDialog(const QString& computerName, QWidget* parent)
    : QDialog(parent), _computerName(computerName) {
  auto* layout = new QVBoxLayout(this);
  _heading = new QLabel(this);
  _heading->setObjectName(u"rdpLoginHeading"_s);
  layout->addWidget(_heading);
  auto* form = new QFormLayout;
  _user = new QLineEdit(this);
  _user->setObjectName(u"rdpLoginUser"_s);
  _password = new QLineEdit(this);
  _password->setObjectName(u"rdpLoginPassword"_s);
  _password->setEchoMode(QLineEdit::Password);
  _userLabel = new QLabel(this);
  _passwordLabel = new QLabel(this);
  form->addRow(_userLabel, _user);
  form->addRow(_passwordLabel, _password);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  _connect = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  _connect->setObjectName(u"rdpLoginConnect"_s);
  _connect->setDefault(true);
  // Starts disabled because the user field is empty, and textChanged follows only later edits. A
  // name of spaces alone keeps it disabled; an empty password does not.
  _connect->setEnabled(false);
  _cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  _cancel->setObjectName(u"rdpLoginCancel"_s);
  layout->addWidget(buttons);
  QObject::connect(_user, &QLineEdit::textChanged, this,
                   [this](const QString& text) { _connect->setEnabled(!text.trimmed().isEmpty()); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setMinimumWidth(360);
  // Has to come after all labels and buttons exist, since showTexts() dereferences each of them.
  showTexts();
}

void RdpLoginDialog::showTexts() {
  const AppLocalizations& texts = l10n();
  setWindowTitle(texts.rdpSignInTitle());
  _heading->setText(_computerName.isEmpty() ? texts.rdpSignInToRemoteComputer() : texts.rdpSignInTo(_computerName));
  _userLabel->setText(texts.rdpSignInUserName());
  _passwordLabel->setText(texts.rdpSignInPassword());
  _connect->setText(texts.rdpSignInConnect());
  _cancel->setText(texts.cancel());
}

void RdpLoginDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) showTexts();
  QDialog::changeEvent(event);
}

// The field is a child widget, deleted later by the base class, so it still exists here.
RdpLoginDialog::~RdpLoginDialog() { _password->clear(); }

RdpCredentials RdpLoginDialog::takeCredentials() {
  RdpCredentials credentials;
  // "DOMAIN\user" names the domain as the remote side's sign-in screens write it.
  const QString typed = _user->text().trimmed();
  const qsizetype slash = typed.indexOf(u'\\');
  // "CORP\bob" has its backslash at 4, giving domain "CORP" and user "bob". With the backslash
  // first, at 0, or with none, the whole text is the user and the domain stays empty.
  if (slash > 0) {
    credentials.domain = typed.left(slash);
    credentials.user = typed.mid(slash + 1);
  } else {
    credentials.user = typed;
  }
  credentials.password = _password->text();
  // A second call returns an empty password, while the user name is still in its field.
  _password->clear();
  return credentials;
}

}  // namespace vn::plugins::vn_rdp
