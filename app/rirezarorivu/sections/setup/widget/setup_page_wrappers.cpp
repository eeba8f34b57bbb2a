#include "setup_page_wrappers.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_config_provider.h"
#include "app_localizations.h"
#include "display_language_widget.h"
#include "global.h"
#include "install_settings.h"
#include "l10n.h"
#include "platform_utils.h"
#include "provider_scope.h"
#include "show_feature_map.h"
#include "text/pexa_link.h"
#include "theme_change_widget.h"
#include "vnrc_config_model.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool thisDeviceBound() {
  const auto* config = ProviderScope::maybeRead<VNRcConfigModel>();
  return config != nullptr && config->bindDevicelist();
}

}  // namespace

SetupPageWrapper::SetupPageWrapper(SetupSectionContext context, QWidget* parent)
    : QWidget(parent), _context(context) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
}

void SetupPageWrapper::addSection(const QString& name, int topSpacing) {
  _names << name;
  addWidget(SetupSections::build(name, _context, this), topSpacing);
}

void SetupPageWrapper::addRow(const QStringList& names, int gap, int topSpacing) {
  if (names.isEmpty()) return;
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  for (const QString& name : names) {
    _names << name;
    layout->addWidget(SetupSections::build(name, _context, row), 1);
  }
  addWidget(row, topSpacing);
}

void SetupPageWrapper::addWidget(QWidget* widget, int topSpacing) {
  if (topSpacing > 0) _layout->addSpacing(topSpacing);
  _layout->addWidget(widget);
}

void SetupPageWrapper::finish() { _layout->addStretch(1); }

SelfClientSetupWidget::SelfClientSetupWidget(SetupSectionContext context, QWidget* parent)
    : SetupPageWrapper(context, parent) {
  setObjectName(u"selfClientSetupWidget"_s);
  addSection(u"SelfClientBaseInfoWidget"_s);
  const bool bound = thisDeviceBound();
  if (_context.signedIn) {
    QStringList cards;
    if (ShowFeatureMap::showUnattendedFeature()) cards << u"SelfClientUnattended"_s;
    if (bound && !Global::isInternational()) cards << u"SelfClientHardwareWidget"_s;
    addRow(cards, 16, 24);
  }
  if (bound) addSection(u"SelfClientDetailWidget"_s, 24);
  finish();
}

QString AccountSetupWidget::deleteAccountAddress() {
  return vn::platform::installSetting(u"settings_window"_s, u"delete_account"_s);
}

AccountSetupWidget::AccountSetupWidget(SetupSectionContext context, QWidget* parent)
    : SetupPageWrapper(context, parent) {
  setObjectName(u"accountSetupWidget"_s);
  addSection(u"AccountInfoWidget"_s);
  addSection(u"AccountBindLoginTypeWidget"_s);
  PexaLink::Options link;
  link.title = getLocalizations(parent).deleteAccount();
  link.onTap = [] {
    const QUrl address(deleteAccountAddress());
    if (address.isValid() && !address.isEmpty() && !QDesktopServices::openUrl(address)) {
      PexaUrlLauncher::tellNotOpened(address.toString());
    }
  };
  auto* deleteLink = new PexaLink(std::move(link), this);
  deleteLink->setObjectName(u"deleteAccountLink"_s);
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(deleteLink);
  layout->addStretch(1);
  addWidget(row, 24);
  finish();
}

GeneralSetupWidget::GeneralSetupWidget(SetupSectionContext context, QWidget* parent)
    : SetupPageWrapper(context, parent) {
  setObjectName(u"generalSetupWidget"_s);
  addSection(u"UnmannedWidget"_s);
  if (_context.signedIn) {
    addSection(u"ListShowWidget"_s);
    addSection(u"AppMergeApplicationsWidget"_s);
  }
  if (PlatformUtils::isWindows10OrAbove()) addSection(u"GameDriverWidget"_s);
  addSection(u"RemotePrintWidget"_s);
  addSection(u"LogPathWidget"_s);
  if (PlatformUtils::isInstallCloudDiskDrive()) addSection(u"CloudStorageCacheWidget"_s);
  addSection(u"SoftwareUpdateWidget"_s);
  addWidget(new DisplayLanguageSetupWidget(this));
  addWidget(new ThemeSetupWidget(this));
  finish();
}

AssistantWidget::AssistantWidget(SetupSectionContext context, QWidget* parent) : SetupPageWrapper(context, parent) {
  setObjectName(u"assistantWidget"_s);
  addSection(u"FileFlashTransferWidget"_s);
  if (AppConfigProvider::isShowNabbitPage()) addSection(u"NabbitUninstallWidget"_s);
  finish();
}

MessageSetupWidget::MessageSetupWidget(SetupSectionContext context, QWidget* parent)
    : SetupPageWrapper(context, parent) {
  setObjectName(u"messageSetupWidget"_s);
  addSection(u"MessageWidget"_s);
  finish();
}

UpgradeSetupWidget::UpgradeSetupWidget(SetupSectionContext context, QWidget* parent)
    : SetupPageWrapper(context, parent) {
  setObjectName(u"upgradeSetupWidget"_s);
  addSection(u"UpgradeInfoWodget"_s);
  finish();
}
