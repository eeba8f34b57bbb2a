#include "app_setup_pages.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_language_widget.h"
#include "app_localizations.h"
#include "app_setup_item.h"
#include "app_setup_page.h"
#include "app_setup_services.h"
#include "cell/pexa_cell.h"
#include "display_language_widget.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "switch/pexa_switch.h"
#include "theme_change_widget.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const AppLocalizations& textsFor(QWidget* parent, QWidget* self) {
  return getLocalizations(parent != nullptr ? parent : self);
}

QVBoxLayout* pageColumn(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QLabel* label(const QString& text, const QColor& colour, int pixelSize, QWidget* parent) {
  auto* made = new QLabel(text, parent);
  made->setWordWrap(true);
  QFont font = made->font();
  font.setPixelSize(pixelSize);
  made->setFont(font);
  QPalette palette = made->palette();
  palette.setColor(QPalette::WindowText, colour);
  made->setPalette(palette);
  return made;
}

PexaCell* arrowCell(const QString& title, std::function<void()> onTap, QWidget* parent, QWidget* icon = nullptr,
                    std::optional<QString> value = std::nullopt) {
  PexaCell::Options cell;
  cell.title = title;
  cell.icon = icon;
  cell.value = std::move(value);
  cell.showArrow = true;
  cell.onTap = std::move(onTap);
  return new PexaCell(std::move(cell), parent);
}

// Pushes `route` from `context` through the services, while `context` exists.
std::function<void()> pushFrom(QWidget* context, const QString& route) {
  const QPointer<QWidget> self(context);
  return [self, route] {
    if (self) AppSetupServices::current().push(self, route);
  };
}

// Keeps a switch in step with a value: the new options only when the value changed.
void showSwitch(PexaSwitch* toggle, bool on) {
  if (toggle->options().enabled == on) return;
  PexaSwitch::Options options = toggle->options();
  options.enabled = on;
  toggle->setOptions(std::move(options));
}

PexaSwitch* modelSwitch(bool on, std::function<void(bool)> onChanged) {
  PexaSwitch::Options options;
  options.enabled = on;
  options.onChanged = std::move(onChanged);
  return new PexaSwitch(std::move(options));
}

void runPageTask(QObject* owner, QCoro::Task<> task) { QCoro::connect(std::move(task), owner, [] {}); }

}  // namespace

QString AppSetupMenuEntry::path() const { return u"/"_s + RouterNames::name(route); }

// --- AppSetupWidget

QList<AppSetupMenuEntry> AppSetupWidget::menu(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  return {{PexaIconData(58973), texts.accountManage(), RouterName::appSetupAccountMgr},
          {PexaIconData(59121), texts.general(), RouterName::appSetupGeneral},
          {PexaIconData(58974), texts.remoteCtrl(), RouterName::appSetupRemote},
          {PexaIconData(58985), texts.safe(), RouterName::appSetupSafe},
          {PexaIconData(58981), texts.privacy(), RouterName::appSetupPrivacy}};
}

AppSetupWidget::AppSetupWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appSetupWidget"_s);
  auto* layout = pageColumn(this);
  layout->addWidget(makeAppPageHeader(this, textsFor(parent, this).setting()));
  auto* list = new QWidget;
  auto* rows = pageColumn(list);
  for (const AppSetupMenuEntry& entry : menu(parent != nullptr ? parent : this)) {
    GlyphIcon::Options glyph;
    glyph.icon = entry.icon;
    glyph.size = 20;
    auto* cell = arrowCell(entry.title, pushFrom(this, entry.path()), list, new GlyphIcon(std::move(glyph)));
    cell->setObjectName(u"appSetupMenu_"_s + RouterNames::name(entry.route));
    rows->addWidget(cell);
    _cells << cell;
  }
  rows->addStretch(1);
  layout->addWidget(makeAppScroll(list, this), 1);
}

// --- AppThemeValueWidget

AppThemeValueWidget::AppThemeValueWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appThemeValueWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  const bool dark = AppSetupServices::current().darkTheme();
  _cell = arrowCell(texts.themeTitle(), pushFrom(this, u"/appThemeChange"_s), this, nullptr,
                    dark ? texts.themeDark() : texts.themeLight());
  _cell->setObjectName(u"appThemeCell"_s);
  // In line with the language cell above it.
  pageColumn(this)->setContentsMargins(8, 0, 8, 0);
  layout()->addWidget(_cell);
}

// --- AppSetupGeneralWidget

AppSetupGeneralWidget::AppSetupGeneralWidget(VNRcConfigModel& model, QWidget* parent)
    : QWidget(parent), _model(model) {
  setObjectName(u"appSetupGeneralWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  auto* layout = pageColumn(this);
  layout->addWidget(makeAppPageHeader(this, texts.general()));
  auto* content = new QWidget;
  auto* column = pageColumn(content);
  column->addWidget(new AppLanguageWidget(AppLanguageWidget::Services::defaults(), content));
  column->addWidget(new AppThemeValueWidget(content));
  auto* block = new QWidget(content);
  block->setObjectName(u"appEmptyGroupBlock"_s);
  auto* blockLayout = new QVBoxLayout(block);
  blockLayout->setContentsMargins(16, 14, 16, 14);
  blockLayout->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->addWidget(label(texts.showEmptyGroup(), theme.text1, 15, block), 1);
  const QPointer<AppSetupGeneralWidget> self(this);
  _switch = modelSwitch(_model.showEmptyGroup(), [self](bool on) {
    if (self) runPageTask(self, self->_model.setShowEmptyGroup(on));
  });
  _switch->setObjectName(u"appEmptyGroupSwitch"_s);
  line->addWidget(_switch, 0, Qt::AlignRight | Qt::AlignVCenter);
  blockLayout->addLayout(line);
  blockLayout->addWidget(label(texts.showEmptyGroupDesc(), theme.text3, 12, block));
  column->addWidget(block);
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void AppSetupGeneralWidget::refresh() { showSwitch(_switch, _model.showEmptyGroup()); }

// --- AppThemeChangeWidget

AppThemeChangeWidget::AppThemeChangeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appThemeChangeWidget"_s);
  AppSetupPageWidget::Options page;
  page.title = textsFor(parent, this).themeTitle();
  page.body = new ThemeChangeWidget(true);
  pageColumn(this)->addWidget(new AppSetupPageWidget(std::move(page), this));
}

// --- AppDisplayLanguageWidget

AppDisplayLanguageWidget::AppDisplayLanguageWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appDisplayLanguageWidget"_s);
  AppSetupPageWidget::Options page;
  page.title = textsFor(parent, this).display_language();
  page.body = new DisplayLanguageWidget(true);
  pageColumn(this)->addWidget(new AppSetupPageWidget(std::move(page), this));
}

// --- AppSetupRemoteWidget

AppSetupRemoteWidget::AppSetupRemoteWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"appSetupRemoteWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  auto* layout = pageColumn(this);
  layout->addWidget(makeAppPageHeader(this, texts.remoteCtrl()));
  auto* content = new QWidget;
  auto* column = pageColumn(content);
  auto* mobileLine = new QWidget(content);
  mobileLine->setObjectName(u"appMobileNetworkLine"_s);
  auto* line = new QHBoxLayout(mobileLine);
  line->setContentsMargins(16, 14, 16, 14);
  line->addWidget(label(texts.mobileNetwokRemind(), theme.text1, 15, mobileLine), 1);
  const QPointer<AppSetupRemoteWidget> self(this);
  _mobile = modelSwitch(_model.mobileNetworkRemind(), [self](bool on) {
    if (self) runPageTask(self, self->_model.setMobileNetworkRemind(on));
  });
  _mobile->setObjectName(u"appMobileNetworkSwitch"_s);
  line->addWidget(_mobile, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(mobileLine);
  _sync = modelSwitch(_model.remoteControlSettingSyn(), [self](bool on) {
    if (self) self->_model.setRemoteControlSettingSyn(on);
  });
  _sync->setObjectName(u"appRemoteSyncSwitch"_s);
  AppSetupItemWidget::Options sync;
  sync.title = texts.remoteSync();
  sync.description = texts.remoteSyncDesc();
  sync.trailing = _sync;
  column->addWidget(new AppSetupItemWidget(std::move(sync), content));
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void AppSetupRemoteWidget::refresh() {
  showSwitch(_mobile, _model.mobileNetworkRemind());
  showSwitch(_sync, _model.remoteControlSettingSyn());
}

// --- AppSetupSafeWidget

qint64 AppSetupSafeWidget::grantCount() {
  const std::optional<qint64> quantity = AppSetupServices::current().grantQuantity();
  return quantity && *quantity > 0 ? *quantity : 10;
}

AppSetupSafeWidget::AppSetupSafeWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"appSetupSafeWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  auto* content = new QWidget;
  auto* column = pageColumn(content);
  auto addRow = [&](AppSetupItemWidget::Options row, const QString& name) {
    auto* made = new AppSetupItemWidget(std::move(row), content);
    made->setObjectName(name);
    column->addWidget(made);
    _rows << made;
  };
  AppSetupItemWidget::Options blacklist;
  blacklist.title = texts.remoteBlackList();
  blacklist.description = texts.remoteBlackListDesc();
  blacklist.onTap = pushFrom(this, u"/appRemoteBacklist"_s);
  addRow(std::move(blacklist), u"appSafeBlacklistRow"_s);
  const QPointer<AppSetupSafeWidget> self(this);
  _certificate = modelSwitch(VNRcConfig::share()->certificateVerify(), [self](bool on) {
    if (!self) return;
    VNRcConfigRpc::share().setCertiVerification(on);
    self->_model.notifyListeners();
  });
  _certificate->setObjectName(u"appCertificateSwitch"_s);
  AppSetupItemWidget::Options certificate;
  certificate.title = texts.safeCertificateTil();
  certificate.description = texts.safeCertificateDesc();
  certificate.trailing = _certificate;
  addRow(std::move(certificate), u"appSafeCertificateRow"_s);
  if (AppSetupServices::current().signedIn()) {
    AppSetupItemWidget::Options grant;
    grant.title = texts.remoteGrant();
    grant.description = texts.remoteGrantDesc(static_cast<int>(grantCount()));
    grant.onTap = pushFrom(this, u"/appDeviceGrant"_s);
    addRow(std::move(grant), u"appSafeGrantRow"_s);
  }
  AppSetupItemWidget::Options records;
  records.title = texts.accountCtrledRules();
  records.description = texts.accountCtrledRulesDesc();
  records.onTap = pushFrom(this, u"/appSetupAccountRcRules"_s);
  addRow(std::move(records), u"appSafeRecordsRow"_s);
  column->addStretch(1);
  AppSetupPageWidget::Options page;
  page.title = texts.safe();
  page.body = makeAppScroll(content);
  page.horizontalInset = 16;
  pageColumn(this)->addWidget(new AppSetupPageWidget(std::move(page), this));
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void AppSetupSafeWidget::refresh() { showSwitch(_certificate, VNRcConfig::share()->certificateVerify()); }

// --- AppPrivacyWidget

AppPrivacyWidget::AppPrivacyWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appPrivacyWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  auto* layout = pageColumn(this);
  layout->addWidget(makeAppPageHeader(this, texts.privacy()));
  auto* content = new QWidget;
  auto* column = pageColumn(content);
  auto open = [](const QString& key) {
    return [key] { AppSetupServices::current().openBrowser(QUrl(AppSetupServices::address(key))); };
  };
  _cells << arrowCell(texts.authorityManagement(), pushFrom(this, u"/appPermissionMgr"_s), content)
         << arrowCell(texts.personalInfoCollectionList(), open(u"personal_info_collection"_s), content)
         << arrowCell(texts.thirdPartyInfoSharingList(), open(u"third_party_sharing"_s), content);
  for (PexaCell* cell : _cells) column->addWidget(cell);
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
}
