#include "rdp_login_dialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {

RdpLoginDialog::RdpLoginDialog(const QString& computerName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"Remote desktop sign-in"_s);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(u"Sign in to "_s + (computerName.isEmpty() ? u"the remote computer"_s : computerName), this);
  heading->setObjectName(u"rdpLoginHeading"_s);
  layout->addWidget(heading);
  auto* form = new QFormLayout;
  _user = new QLineEdit(this);
  _user->setObjectName(u"rdpLoginUser"_s);
  _password = new QLineEdit(this);
  _password->setObjectName(u"rdpLoginPassword"_s);
  _password->setEchoMode(QLineEdit::Password);
  form->addRow(u"User name"_s, _user);
  form->addRow(u"Password"_s, _password);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  _connect = buttons->addButton(u"Connect"_s, QDialogButtonBox::AcceptRole);
  _connect->setDefault(true);
  _connect->setEnabled(false);
  buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  QObject::connect(_user, &QLineEdit::textChanged, this,
                   [this](const QString& text) { _connect->setEnabled(!text.trimmed().isEmpty()); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setMinimumWidth(360);
}

RdpLoginDialog::~RdpLoginDialog() { _password->clear(); }

RdpCredentials RdpLoginDialog::takeCredentials() {
  RdpCredentials credentials;
  // "DOMAIN\user" names the domain as the remote side's sign-in screens write it.
  const QString typed = _user->text().trimmed();
  const qsizetype slash = typed.indexOf(u'\\');
  if (slash > 0) {
    credentials.domain = typed.left(slash);
    credentials.user = typed.mid(slash + 1);
  } else {
    credentials.user = typed;
  }
  credentials.password = _password->text();
  _password->clear();
  return credentials;
}

}  // namespace vn::plugins::vn_rdp
