/*
 * Builds the settings section whose link opens the template dialog. One services object, given or
 * created here, is shared by the click tracking and by the dialogs opened from it.
 */
#include "remote_tpl_widget.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "remote_tpl_dialog.h"
#include "setup_section_widget.h"
#include "text/pexa_link.h"

RemoteTplWidget::RemoteTplWidget(std::shared_ptr<RemoteTplViewModel::Services> services, QWidget* parent)
    : QWidget(parent), _services(services ? std::move(services) : std::make_shared<RemoteTplViewModel::Services>()) {
  const AppLocalizations& texts = getLocalizations(this);
  PexaLink::Options link;
  link.title = texts.modify();
  link.onTap = [this] { openDialog(); };
  _edit = new PexaLink(std::move(link));
  SetupSectionWidget::Options section;
  section.title = texts.remoteTpl();
  // The same link goes into the section and stays in `_edit`, so editLink() returns the one on
  // screen.
  section.link = _edit;
  section.description = texts.remoteTplDesc();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SetupSectionWidget(std::move(section)));
}

void RemoteTplWidget::openDialog() {
  _services->track(QStringLiteral("修改"));
  RemoteTplDialog::show(this, _services);
}
