/*
 * Lays out one row of title, question mark and switch, and joins the question mark to its link
 * action. The children are owned by the row through Qt's parent link, and the stretch between them
 * pushes the switch to the right edge.
 */
#include "unattended_info_widget.h"

#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "install_settings.h"
#include "l10n.h"
#include "unattended_question_widget.h"
#include "unattended_switch_widget.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

UnattendedInfoWidget::UnattendedInfoWidget(QWidget* parent, std::function<void()> onHelpLink) : QWidget(parent) {
  setObjectName(u"UnattendedInfoWidget"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* title = new QLabel(getLocalizations(parent).unattendedMode(), this);
  title->setObjectName(u"unattendedTitle"_s);
  QFont font = title->font();
  font.setPixelSize(14);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  row->addWidget(title);
  // An empty callback is replaced before it is handed on, so the question mark always has an
  // action. The address is looked up at the click, not when the row is built.
  if (!onHelpLink) {
    onHelpLink = [] {
      PexaUrlLauncher::openBrowser(QUrl(vn::platform::installSetting(u"host_links"_s, u"unattended_help_url"_s)));
    };
  }
  _question = new UnattendedQuestionWidget(std::move(onHelpLink), this);
  row->addWidget(_question);
  row->addStretch(1);
  _switch = new UnattendedSwitchWidget(this);
  row->addWidget(_switch);
}

UnattendedInfoWidget::~UnattendedInfoWidget() = default;
