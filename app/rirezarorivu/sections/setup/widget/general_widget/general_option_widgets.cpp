#include "general_option_widgets.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

#include "app_file_dialog_look.h"
#include "app_localizations.h"
#include "cloud_storage_process.h"
#include "cloud_storage_process_manager.h"
#include "common_helper.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "group_item_model.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "log_helper.h"
#include "provider_scope.h"
#include "service_config_file.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "shell_helper.h"
#include "text/pexa_link.h"
#include "theme_utils.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_host_group.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a block's task on the block's lifetime; nothing waits for it.
void runOptionTask(QObject* owner, QCoro::Task<> task) { QCoro::connect(std::move(task), owner, [] {}); }

QWidget* wrapInSection(QWidget* owner, SetupSectionWidget::Options options) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* widget = new SetupSectionWidget(std::move(options), owner);
  layout->addWidget(widget);
  return widget;
}

}  // namespace

GeneralOptionServices GeneralOptionServices::defaults() {
  GeneralOptionServices services;
  services.isGameDriverInstall = [] { return ShellHelper::isGameDriverInstall(); };
  services.gameDriverInstall = [](bool install, PexaThemeMode theme) {
    return ShellHelper::gameDriverInstall(install, theme);
  };
  services.isRemotePrintInstall = [] { return ShellHelper::isRemotePrintInstall(); };
  services.remotePrintInstall = [](bool install) { return ShellHelper::remotePrintInstall(install); };
  services.setConfig = [](const QString& section, const QString& key, const QString& value) {
    return setConfigToService(key, section, value);
  };
  services.pickFolder = [](QWidget* parent, const QString& start) -> std::optional<QString> {
    QFileDialog dialog(parent, QString(), start);
    vn::theme::applyAppLook(dialog, parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().first();
    if (folder.isEmpty()) return std::nullopt;
    return folder;
  };
  services.openLogPath = [] { return LogHelper::openLogPath(); };
  services.openHistoryRules = [](QWidget* context) { return CommonHelper::openHistoryRules(context); };
  services.openFolder = [](QString folder) { return ShellHelper::openUrl(std::move(folder)); };
  services.moveCloudCache = [](QString folder, QString title) -> QCoro::Task<bool> {
    CloudStorageProcessManager& manager = CloudStorageProcessManager::instance();
    if (!manager.hasEnvironment()) {
      // No cloud-disk helper was set up in this engine: nothing to move.
      VnLogger::warning(u"[cloud_storage_cache] [moveCloudCache] the cloud-disk helper is not set up"_s);
      co_return false;
    }
    const std::shared_ptr<CloudStorageProcess> process = manager.getProcess(manager.accountKey());
    QCoro::Task<bool> moving = process->moveCacheDir(std::move(folder), std::move(title));
    const bool moved = co_await std::move(moving);
    co_return moved;
  };
  services.leaveEmptySubGroup = [] {
    ::leaveEmptySubGroup(GroupViewModel::share(), ProviderScope::maybeRead<HostManagerVm>());
  };
  services.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  return services;
}

GeneralOptionServices& GeneralOptionServices::current() {
  static GeneralOptionServices services = defaults();
  return services;
}

void leaveEmptySubGroup(GroupViewModel& groups, HostManagerVm* hosts) {
  const std::shared_ptr<VNHostGroup> shown = groups.currentSubGroup();
  if (!shown) return;
  const std::optional<QList<std::shared_ptr<VNHost>>> members = shown->remoteHosts();
  if (members && !members->isEmpty()) return;
  if (hosts != nullptr) {
    hosts->setCurrentSubGroup(nullptr);
  } else {
    groups.updateCurrentSubGroup(nullptr);
  }
  groups.setCurrentGroupItem(groups.getRootGroupItemByType(GroupItemType::all));
  if (hosts == nullptr) return;
  hosts->setSelectedTagId(QString());
  hosts->updateGroupListData();
}

// --- ModelCheckbox

ModelCheckbox::ModelCheckbox(VNRcConfigModel& model, Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
  connect(&model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void ModelCheckbox::refresh() {
  if (_cell != nullptr && _cell->options().value == _options.value()) return;
  rebuild();
}

void ModelCheckbox::rebuild() {
  SetpCheckboxItemWidget::Options cell;
  cell.value = _options.value();
  cell.title = _options.title;
  cell.description = _options.description;
  cell.stacked = _options.stacked;
  cell.topSpacing = _options.topSpacing;
  const QPointer<ModelCheckbox> self(this);
  cell.onChanged = [self](bool current) {
    if (self) self->_options.store(!current);
  };
  auto* replacement = new SetpCheckboxItemWidget(std::move(cell), this);
  if (_cell != nullptr) {
    layout()->replaceWidget(_cell, replacement);
    _cell->hide();
    _cell->deleteLater();
  } else {
    layout()->addWidget(replacement);
  }
  _cell = replacement;
}

// --- DriverOptionWidget

DriverOptionWidget::DriverOptionWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {}

SetpCheckboxItemWidget* DriverOptionWidget::checkbox() const { return _checkbox->cell(); }

void DriverOptionWidget::build(const QString& title, const QString& description, const QString& remark) {
  ModelCheckbox::Options options;
  options.value = [this] { return value(); };
  options.store = [this](bool on) { runOptionTask(this, toggled(!on)); };
  options.title = description;
  options.description = remark;
  options.stacked = true;
  _checkbox = new ModelCheckbox(_model, std::move(options));
  SetupSectionWidget::Options frame;
  frame.title = title;
  frame.child = _checkbox;
  wrapInSection(this, std::move(frame));
}

QCoro::Task<> DriverOptionWidget::toggled(bool current) {
  const QPointer<DriverOptionWidget> self(this);
  const bool on = !current;
  store(on);
  // A switch the service refused stays as stored (the page named it): nothing to install.
  if (value() != on) {
    Q_EMIT settled();
    co_return;
  }
  if (on) {
    bool present = false;
    try {
      QCoro::Task<bool> asking = installed();
      present = co_await std::move(asking);
    } catch (...) {
      VnLogger::warning(u"[driver_option] [toggled] "_s + vn::tool::exceptionText(std::current_exception()));
    }
    if (!self) co_return;
    if (!present) {
      showInstallDialog();
    } else {
      Q_EMIT settled();
    }
    co_return;
  }
  // Switching off removes the driver. No dialog of this block is open then, so nothing is
  // closed: the route on top belongs to someone else.
  QCoro::Task<> removing = runInstall(false);
  co_await std::move(removing);
}

QCoro::Task<> DriverOptionWidget::runInstall(bool installFlag) {
  const QPointer<DriverOptionWidget> self(this);
  try {
    QCoro::Task<> running = install(installFlag);
    co_await std::move(running);
  } catch (...) {
    VnLogger::warning(u"[driver_option] [install] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (self) {
    _model.notifyListeners();
    Q_EMIT settled();
  }
}

void DriverOptionWidget::showInstallDialog() {
  if (_dialogOpen) return;
  _dialogOpen = true;
  const QPointer<DriverOptionWidget> self(this);
  vn::kit::KitRouter::DialogOptions route;
  route.name = u"/driverInstall"_s;
  route.barrierDismissible = false;
  const QString title = dialogTitle();
  const QString text = dialogText();
  const QString sure = dialogSure();
  auto builder = [title, text, sure](QWidget* where) -> QWidget* {
    const QPointer<QWidget> place(where);
    PexaAlertDialog::Options options;
    options.context = where;
    options.title = title;
    options.content = text;
    options.sureText = sure;
    options.showCancelBtn = false;
    // Each button closes this dialog's own route only.
    options.sureCallback = [place] {
      if (place) vn::kit::popKitRoute(place, u"install"_s);
    };
    options.closeCallback = [place] {
      if (place) vn::kit::popKitRoute(place, u"close"_s);
    };
    return new PexaAlertDialog(options);
  };
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(builder, this, route);
  QCoro::connect(std::move(dialog), this, [this](const QVariant& answer) {
    _dialogOpen = false;
    if (answer.toString() == u"install"_s) {
      runOptionTask(this, runInstall(true));
      return;
    }
    dialogClosed();
    _model.notifyListeners();
    Q_EMIT settled();
  });
}

// --- GameDriverWidget

GameDriverWidget::GameDriverWidget(VNRcConfigModel& model, QWidget* parent) : DriverOptionWidget(model, parent) {
  setObjectName(u"gameDriverWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  build(texts.gameDriver(), texts.gameDriverDesc(), texts.virtualScreenDescRemark());
}

bool GameDriverWidget::value() const { return _model.enableGameDriver(); }
void GameDriverWidget::store(bool on) { _model.setEnableGameDriver(on); }
QCoro::Task<bool> GameDriverWidget::installed() { return GeneralOptionServices::current().isGameDriverInstall(); }

QCoro::Task<> GameDriverWidget::install(bool installFlag) {
  const PexaThemeMode theme = ThemeUtils::isDarkMode(this) ? PexaThemeMode::dark : PexaThemeMode::light;
  VNRcConfigModel& model = _model;
  QCoro::Task<bool> running = GeneralOptionServices::current().gameDriverInstall(installFlag, theme);
  bool ok = false;
  try {
    ok = co_await std::move(running);
  } catch (...) {
    VnLogger::warning(u"[game_driver] [install] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  // A failed installation leaves the option off, a failed removal on.
  model.setEnableGameDriver(ok ? installFlag : !installFlag);
}

QString GameDriverWidget::dialogTitle() const { return getLocalizations(this).gameDriver(); }
QString GameDriverWidget::dialogText() const { return getLocalizations(this).gameDriverInstallDesc(); }
QString GameDriverWidget::dialogSure() const { return getLocalizations(this).gameDriverSure(); }
void GameDriverWidget::dialogClosed() { _model.setEnableGameDriver(false); }

// --- RemotePrintWidget

RemotePrintWidget::RemotePrintWidget(VNRcConfigModel& model, QWidget* parent) : DriverOptionWidget(model, parent) {
  setObjectName(u"remotePrintWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  build(texts.remotePrint(), texts.enableRemotePrint(), texts.remotePrintDesc());
}

bool RemotePrintWidget::value() const { return _model.enableRemotePrint(); }

void RemotePrintWidget::store(bool on) {
  _model.setEnableRemotePrint(on);
  if (value() != on) return;
  if (!GeneralOptionServices::current().setConfig(u"base"_s, u"enable_print"_s, on ? u"1"_s : u"0"_s)) {
    // The switch was kept but the service's print flag was not: put the switch back so both agree.
    _model.setEnableRemotePrint(!on);
    const AppLocalizations& texts = getLocalizations(this);
    PexaToast::showToast(this, texts.settingNotSaved(texts.enableRemotePrint()));
  }
}

QCoro::Task<bool> RemotePrintWidget::installed() { return GeneralOptionServices::current().isRemotePrintInstall(); }

QCoro::Task<> RemotePrintWidget::install(bool installFlag) {
  VNRcConfigModel& model = _model;
  try {
    QCoro::Task<bool> running = GeneralOptionServices::current().remotePrintInstall(installFlag);
    co_await std::move(running);
  } catch (...) {
    VnLogger::warning(u"[remote_print] [install] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  QCoro::Task<bool> asking = GeneralOptionServices::current().isRemotePrintInstall();
  const bool present = co_await std::move(asking);
  model.setEnableRemotePrint(present);
}

QString RemotePrintWidget::dialogTitle() const { return getLocalizations(this).remotePrint(); }
QString RemotePrintWidget::dialogText() const { return getLocalizations(this).remotePrintDesc(); }
QString RemotePrintWidget::dialogSure() const { return getLocalizations(this).remotePrintInstall(); }
void RemotePrintWidget::dialogClosed() { _model.setEnableRemotePrint(false); }

// --- HistoryRulesWidget

HistoryRulesWidget::HistoryRulesWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"historyRulesWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  PexaLink::Options link;
  link.title = texts.view();
  link.onTap = [this] {
    GeneralOptionServices& services = GeneralOptionServices::current();
    services.track(u"设置_常规"_s, u"本机被控记录"_s, u"打开"_s);
    QCoro::Task<bool> opening = services.openHistoryRules(this);
    QCoro::connect(std::move(opening), this, [this](bool ok) { Q_EMIT opened(ok); });
  };
  auto* view = new PexaLink(link);
  view->setObjectName(u"historyRulesView"_s);
  _link = view;
  SetupSectionWidget::Options frame;
  frame.title = texts.hostCtrledRules();
  frame.description = texts.hostCtrledRulesDesc();
  frame.link = view;
  wrapInSection(this, std::move(frame));
}

// --- the list options

EmptyGroupWidget::EmptyGroupWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"emptyGroupWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  ModelCheckbox::Options options;
  options.value = [this] { return _model.showEmptyGroup(); };
  options.store = [this](bool on) { runOptionTask(this, toggled(!on)); };
  options.title = texts.showEmptyGroup();
  options.description = texts.showEmptyGroupDesc();
  _checkbox = new ModelCheckbox(model, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_checkbox);
}

QCoro::Task<> EmptyGroupWidget::toggled(bool current) {
  const QPointer<EmptyGroupWidget> self(this);
  const bool show = !current;
  VNRcConfigModel& model = _model;
  QCoro::Task<> storing = model.setShowEmptyGroup(show);
  co_await std::move(storing);
  if (!show) GeneralOptionServices::current().leaveEmptySubGroup();
  if (self) Q_EMIT stored();
}

ShowWallpaperWidget::ShowWallpaperWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"showWallpaperWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  ModelCheckbox::Options options;
  VNRcConfigModel* owner = &model;
  options.value = [owner] { return owner->hideDesktopWallpaper(); };
  options.store = [this, owner](bool hide) {
    QCoro::Task<bool> writing = owner->setHideDesktopWallpaper(hide);
    QCoro::connect(std::move(writing), this, [this](bool accepted) { Q_EMIT stored(accepted); });
  };
  options.title = texts.showWallpaper();
  options.topSpacing = 8;
  _checkbox = new ModelCheckbox(model, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_checkbox);
}

ListShowWidget::ListShowWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"listShowWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* body = new QWidget();
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  _emptyGroup = new EmptyGroupWidget(model, body);
  _wallpaper = new ShowWallpaperWidget(model, body);
  bodyLayout->addWidget(_emptyGroup);
  bodyLayout->addWidget(_wallpaper);
  SetupSectionWidget::Options frame;
  frame.title = texts.listShow();
  frame.child = body;
  wrapInSection(this, std::move(frame));
}

AppMergeApplicationsWidget::AppMergeApplicationsWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"appMergeApplicationsWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  ModelCheckbox::Options options;
  VNRcConfigModel* owner = &model;
  options.value = [owner] { return owner->showClientApplicationList(); };
  options.store = [this, owner](bool show) {
    QCoro::Task<bool> writing = owner->setShowClientApplicationList(show);
    QCoro::connect(std::move(writing), this, [this](bool accepted) { Q_EMIT stored(accepted); });
  };
  options.title = texts.showClientApplicationList();
  options.description = texts.showClientApplicationListDesc();
  _checkbox = new ModelCheckbox(model, std::move(options));
  SetupSectionWidget::Options frame;
  frame.title = texts.seamless();
  frame.child = _checkbox;
  wrapInSection(this, std::move(frame));
}
