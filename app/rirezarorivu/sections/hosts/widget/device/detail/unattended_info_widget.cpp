#include "unattended_info_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "l10n.h"
#include "unattended_switch_widget.h"

using namespace Qt::Literals::StringLiterals;

UnattendedInfoWidget::UnattendedInfoWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"UnattendedInfoWidget"_s);
  auto* row = new QHBoxLayout(this);
  // The switch sits 12 further right than its slot.
  row->setContentsMargins(0, 0, -12, 0);
  auto* title = new QLabel(getLocalizations(parent).unattendedMode(), this);
  title->setObjectName(u"unattendedTitle"_s);
  QFont font = title->font();
  font.setPixelSize(14);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  row->addWidget(title);
  row->addStretch(1);
  _switch = new UnattendedSwitchWidget(this);
  row->addWidget(_switch);
}

UnattendedInfoWidget::~UnattendedInfoWidget() = default;
