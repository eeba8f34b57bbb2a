#include "personal_credit_page.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PersonalCreditPage::PersonalCreditPage(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  setObjectName(u"personalCreditPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (_child != nullptr) layout->addWidget(_child);
}

bool PersonalCreditPage::isPersonalCreditPage(const QWidget* page) {
  for (const QWidget* widget = page; widget != nullptr; widget = widget->parentWidget()) {
    if (qobject_cast<const PersonalCreditPage*>(widget) != nullptr) return true;
  }
  return false;
}
