/*
 * Fills itself edge to edge with one LoginWidget switched to its add-account form, so the whole
 * sign-in logic stays in that widget.
 */
#include "add_account_widget.h"

#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "login_widget.h"

using namespace Qt::Literals::StringLiterals;

AddAccountWidget::AddAccountWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"addAccountWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LoginWidget::Options options;
  options.isAddAccount = true;
  // Without a parent, the texts are looked up from this widget.
  options.title = getLocalizations(parent != nullptr ? parent : this).addAccount();
  layout->addWidget(new LoginWidget(options, this));
}
