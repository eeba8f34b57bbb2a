#include "control_setup_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "control_box.h"
#include "control_path_widgets.h"
#include "device_map_widgets.h"
#include "general_option_widgets.h"
#include "hot_keys_view_model.h"
#include "hot_keys_widget.h"
#include "keyboard_map_view_model.h"
#include "keyboard_map_widget.h"
#include "l10n.h"
#include "platform_utils.h"
#include "plugin_store_manager.h"
#include "provider_scope.h"
#include "rd_property_data.h"
#include "remote_tpl_widget.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "sub_window_store.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void trackOption(const QString& action, bool on) {
  GeneralOptionServices::current().track(QString::fromUtf16(control_ui::kPage), action, on ? u"开启"_s : u"关闭"_s);
}

}  // namespace

// --- RemoteGeneralWidget

RemoteGeneralWidget::RemoteGeneralWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"remoteGeneralWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  VNRcConfigModel* target = &model;
  ModelCheckbox::Options remember;
  remember.value = [target] { return target->remoteControlSettingSyn(); };
  remember.store = [target](bool on) {
    target->setRemoteControlSettingSyn(on);
    trackOption(u"远控设置同步"_s, on);
  };
  remember.title = texts.remoteSyncDesc();
  _remember = new ModelCheckbox(model, remember, content);
  _remember->setObjectName(u"remoteSyncBox"_s);
  column->addWidget(_remember);
  ModelCheckbox::Options toolbar;
  toolbar.value = [target] { return target->remoteControlSettingMoveUpShowTitle(); };
  toolbar.store = [target](bool on) {
    target->setRemoteControlSettingMoveUpShowTitle(on);
    trackOption(u"远控全屏_显示窗口操作栏"_s, on);
  };
  toolbar.title = texts.remoteControlSettingMoveUpShowTitleDesc();
  _toolbar = new ModelCheckbox(model, toolbar, content);
  _toolbar->setObjectName(u"moveUpShowTitleBox"_s);
  column->addWidget(_toolbar);
  ModelCheckbox::Options confirm;
  confirm.value = [target] { return target->remoteControlSettingCloseConfirm(); };
  confirm.store = [target](bool on) {
    target->setRemoteControlSettingCloseConfirm(on);
    trackOption(u"关闭远控窗口时，每次弹出确认对话框"_s, on);
  };
  confirm.title = texts.remoteControlSettingCloseConfirmDesc();
  _closeConfirm = new ModelCheckbox(model, confirm, content);
  _closeConfirm->setObjectName(u"closeConfirmBox"_s);
  column->addWidget(_closeConfirm);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.remoteControlSettingGeneral();
  frame.child = content;
  layout->addWidget(new SetupSectionWidget(frame, this));
}

// --- ControlSetupWidget

ControlSetupServices ControlSetupServices::defaults() {
  ControlSetupServices services;
  services.config = VNRcConfig::share();
  services.rpc = &VNRcConfigRpc::share();
  services.relay = KeyboardMapViewModel::defaultRelay();
  services.isWindows10OrAbove = [] { return PlatformUtils::isWindows10OrAbove(); };
  services.loadUserProperty = []() -> QCoro::Task<QString> {
    QCoro::Task<QString> naming = SubWindowStore::share().getAccountName();
    const QString account = co_await std::move(naming);
    QCoro::Task<QString> reading = PluginStoreManager::currentRemoteUserProperty(account);
    const QString text = co_await std::move(reading);
    co_return text;
  };
  services.closeConfirmOff = []() -> QCoro::Task<> {
    QCoro::Task<> storing = PluginStoreManager::setRemoteControlSettingCloseConfirm(false);
    co_await std::move(storing);
  };
  services.buildRemoteTemplate = [](QWidget* parent) -> QWidget* { return new RemoteTplWidget(nullptr, parent); };
  return services;
}

ControlSetupWidget::ControlSetupWidget(VNRcConfigModel& model, bool signedIn, ControlSetupServices services,
                                       QWidget* parent)
    : QWidget(parent),
      _services(std::move(services)),
      _hotKeys(std::make_unique<HotKeysViewModel>(
          _services.config, _services.rpc != nullptr ? *_services.rpc : VNRcConfigRpc::share())),
      _keyboardMap(std::make_unique<KeyboardMapViewModel>(
          _services.config, _services.rpc != nullptr ? *_services.rpc : VNRcConfigRpc::share(), _services.relay)) {
  setObjectName(u"controlSetupWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const bool modern = _services.isWindows10OrAbove && _services.isWindows10OrAbove();
  _sections.append(new RemoteGeneralWidget(model, this));
  if (signedIn && _services.buildRemoteTemplate) {
    if (QWidget* templates = _services.buildRemoteTemplate(this)) {
      if (templates->objectName().isEmpty()) templates->setObjectName(u"remoteTplWidget"_s);
      _sections.append(templates);
    }
  }
  _sections.append(new HotKeysWidget(*_hotKeys, this));
  _sections.append(new KeyboardMapWidget(*_keyboardMap, this));
  if (modern) {
    _sections.append(new TabletMapWidget(this));
    _sections.append(new GamepadMapWidget(this));
  }
  _sections.append(new VideoScreenshotPathWidget(model, this));
  if (signedIn) _sections.append(new FolderShareWidget(model, this));
  for (QWidget* section : std::as_const(_sections)) layout->addWidget(section);
  layout->addStretch(1);
}

ControlSetupWidget::~ControlSetupWidget() {
  // The sections go before the view models they hold on to.
  qDeleteAll(_sections);
  _sections.clear();
}

QStringList ControlSetupWidget::sectionNames() const {
  QStringList names;
  for (const QWidget* section : _sections) names << section->objectName();
  return names;
}

void ControlSetupWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_shown) return;
  _shown = true;
  // Once, after the first frame.
  const QPointer<ControlSetupWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) QCoro::connect(self->carryOverQuitChoice(), self.data(), [] {});
  });
}

QCoro::Task<> ControlSetupWidget::carryOverQuitChoice() {
  const QPointer<ControlSetupWidget> self(this);
  if (!_services.loadUserProperty) co_return;
  try {
    QCoro::Task<QString> loading = _services.loadUserProperty();
    const QString text = co_await std::move(loading);
    if (!self) co_return;
    RdPropertyData properties;
    const bool quitConfirmOff = properties.formJsonUser(text);
    if (quitConfirmOff && _services.closeConfirmOff) {
      QCoro::Task<> storing = _services.closeConfirmOff();
      co_await std::move(storing);
    }
  } catch (...) {
    VnLogger::warning(u"[control_setup_widget] [carryOverQuitChoice] user properties unreadable"_s);
  }
  if (self) Q_EMIT userPropertyChecked();
}

void installControlSetupSections() {
  FolderShareWidget::installOperations();
  SetupSections::setBuilder(u"ControlSetupWidget"_s, [](const SetupSectionContext& context, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new ControlSetupWidget(*model, context.signedIn, ControlSetupServices::defaults(), parent)
                            : nullptr;
  });
}
