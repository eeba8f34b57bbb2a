#include "general_option_widgets.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

#include "app_localizations.h"
#include "common_helper.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "log_helper.h"
#include "service_config_file.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "shell_helper.h"
#include "text/pexa_link.h"
#include "theme_utils.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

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
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
  };
  services.openLogPath = [] { return LogHelper::openLogPath(); };
  services.openHistoryRules = [](QWidget* context) { return CommonHelper::openHistoryRules(context); };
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

DriverOptionWidget::DriverOptionWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void DriverOptionWidget::build(const QString& title, const QString& description, const QString& remark) {
  _title = description;
  _remark = remark;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget();
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  SetpCheckboxItemWidget::Options options;
  options.value = value();
  options.title = _title;
  options.description = _remark;
  options.stacked = true;
  options.onChanged = [this](bool current) {
    QCoro::Task<> running = toggled(current);
    QCoro::connect(std::move(running), this, [] {});
  };
  _checkbox = new SetpCheckboxItemWidget(options, body);
  bodyLayout->addWidget(_checkbox);
  SetupSectionWidget::Options section;
  section.title = title;
  section.child = body;
  layout->addWidget(new SetupSectionWidget(section, this));
}

void DriverOptionWidget::refresh() {
  if (_checkbox == nullptr || _checkbox->options().value == value()) return;
  SetpCheckboxItemWidget::Options options = _checkbox->options();
  options.value = value();
  auto* replacement = new SetpCheckboxItemWidget(options, _checkbox->parentWidget());
  _checkbox->parentWidget()->layout()->replaceWidget(_checkbox, replacement);
  _checkbox->deleteLater();
  _checkbox = replacement;
}

QCoro::Task<> DriverOptionWidget::toggled(bool current) {
  const QPointer<DriverOptionWidget> self(this);
  const bool on = !current;
  store(on);
  if (on) {
    bool present = false;
    try {
      present = co_await installed();
    } catch (...) {
      VnLogger::warning(u"[driver_option] [toggled] "_s + vn::tool::exceptionText(std::current_exception()));
    }
    if (self && !present) showInstallDialog();
    co_return;
  }
  // Switching off removes the driver; no dialog of this block is open, so nothing is popped.
  co_await runInstall(false);
}

QCoro::Task<> DriverOptionWidget::runInstall(bool installFlag) {
  const QPointer<DriverOptionWidget> self(this);
  try {
    co_await install(installFlag);
  } catch (...) {
    VnLogger::warning(u"[driver_option] [install] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (self) Q_EMIT settled();
}

void DriverOptionWidget::showInstallDialog() {
  if (_dialogOpen) return;
  _dialogOpen = true;
  const QPointer<DriverOptionWidget> self(this);
  vn::kit::KitRouter::DialogOptions route;
  route.name = u"/driverInstall"_s;
  auto builder = [self](QWidget* where) -> QWidget* {
    const QPointer<QWidget> dialogPlace(where);
    PexaAlertDialog::Options options;
    options.context = where;
    if (self) {
      options.title = self->dialogTitle();
      options.content = self->dialogText();
      options.sureText = self->dialogSure();
    }
    options.showCancelBtn = false;
    options.sureCallback = [dialogPlace] {
      if (dialogPlace) vn::kit::popKitRoute(dialogPlace, u"install"_s);
    };
    options.closeCallback = [dialogPlace] {
      if (dialogPlace) vn::kit::popKitRoute(dialogPlace, u"close"_s);
    };
    return new PexaAlertDialog(options);
  };
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(builder, this, route);
  QCoro::connect(std::move(dialog), this, [this](const QVariant& answer) {
    _dialogOpen = false;
    // The dialog closed itself (its own route only); then the installer runs.
    if (answer.toString() == u"install"_s) {
      QCoro::Task<> running = runInstall(true);
      QCoro::connect(std::move(running), this, [] {});
    } else {
      dialogClosed();
      Q_EMIT settled();
    }
  });
}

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
  const bool ok = co_await std::move(running);
  // A failed installation leaves the option off, a failed removal on.
  model.setEnableGameDriver(ok ? installFlag : !installFlag);
}

QString GameDriverWidget::dialogTitle() const { return getLocalizations(this).gameDriver(); }
QString GameDriverWidget::dialogText() const { return getLocalizations(this).gameDriverInstallDesc(); }
QString GameDriverWidget::dialogSure() const { return getLocalizations(this).gameDriverSure(); }
void GameDriverWidget::dialogClosed() { _model.setEnableGameDriver(false); }

RemotePrintWidget::RemotePrintWidget(VNRcConfigModel& model, QWidget* parent) : DriverOptionWidget(model, parent) {
  setObjectName(u"remotePrintWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  build(texts.remotePrint(), texts.enableRemotePrint(), texts.remotePrintDesc());
}

bool RemotePrintWidget::value() const { return _model.enableRemotePrint(); }

void RemotePrintWidget::store(bool on) {
  _model.setEnableRemotePrint(on);
  GeneralOptionServices::current().setConfig(u"base"_s, u"enable_print"_s, on ? u"1"_s : u"0"_s);
}

QCoro::Task<bool> RemotePrintWidget::installed() { return GeneralOptionServices::current().isRemotePrintInstall(); }

QCoro::Task<> RemotePrintWidget::install(bool installFlag) {
  VNRcConfigModel& model = _model;
  QCoro::Task<bool> running = GeneralOptionServices::current().remotePrintInstall(installFlag);
  co_await std::move(running);
  QCoro::Task<bool> asking = GeneralOptionServices::current().isRemotePrintInstall();
  const bool present = co_await std::move(asking);
  model.setEnableRemotePrint(present);
}

QString RemotePrintWidget::dialogTitle() const { return getLocalizations(this).remotePrint(); }
QString RemotePrintWidget::dialogText() const { return getLocalizations(this).remotePrintDesc(); }
QString RemotePrintWidget::dialogSure() const { return getLocalizations(this).remotePrintInstall(); }
void RemotePrintWidget::dialogClosed() { _model.setEnableRemotePrint(false); }

HistoryRulesWidget::HistoryRulesWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"historyRulesWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  PexaLink::Options link;
  link.title = texts.view();
  link.onTap = [this] {
    GeneralOptionServices& services = GeneralOptionServices::current();
    services.track(u"设置_常规"_s, u"本机被控记录"_s, u"打开"_s);
    QCoro::Task<bool> opening = services.openHistoryRules(this);
    QCoro::connect(std::move(opening), this, [](bool) {});
  };
  auto* view = new PexaLink(link);
  view->setObjectName(u"historyRulesView"_s);
  _link = view;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options section;
  section.title = texts.hostCtrledRules();
  section.description = texts.hostCtrledRulesDesc();
  section.link = view;
  layout->addWidget(new SetupSectionWidget(section, this));
}

LogPathWidget::LogPathWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"logPathWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* row = new QWidget();
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(16);
  _path = new PathOverflowText(_model.logPath(), row);
  _path->setObjectName(u"logPathText"_s);
  _path->setFixedWidth(360);
  QFont font = _path->font();
  font.setPixelSize(16);
  _path->setFont(font);
  rowLayout->addWidget(_path);
  PexaLink::Options change;
  change.title = texts.change();
  change.onTap = [this] {
    QCoro::Task<> running = this->change();
    QCoro::connect(std::move(running), this, [] {});
  };
  _change = new PexaLink(change, row);
  _change->setObjectName(u"logPathChange"_s);
  rowLayout->addWidget(_change);
  PexaLink::Options open;
  open.title = texts.open();
  open.onTap = [this] {
    QCoro::Task<bool> opening = GeneralOptionServices::current().openLogPath();
    QCoro::connect(std::move(opening), this, [](bool) {});
  };
  _open = new PexaLink(open, row);
  _open->setObjectName(u"logPathOpen"_s);
  rowLayout->addWidget(_open);
  rowLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options section;
  section.title = texts.logSave();
  section.child = row;
  layout->addWidget(new SetupSectionWidget(section, this));
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void LogPathWidget::refresh() {
  try {
    _path->setPath(_model.logPath());
  } catch (...) {
    VnLogger::debug(u"load log path error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

QCoro::Task<> LogPathWidget::change() {
  const QPointer<LogPathWidget> self(this);
  GeneralOptionServices& services = GeneralOptionServices::current();
  services.track(u"设置_常规"_s, u"日志保存"_s, u"更改日志保存位置"_s);
  const QString current = _model.logPath();
  const std::optional<QString> chosen = services.pickFolder(this, current);
  if (!self || !chosen || chosen->isEmpty() || *chosen == current) co_return;
  QString folder = *chosen;
  folder.replace(u"/private/var/log/"_s, u"/var/log/"_s);
  VNRcConfigModel& model = _model;
  QCoro::Task<> storing = model.setLogPath(folder);
  co_await std::move(storing);
  if (!self) co_return;
  refresh();
  PexaToast::showToast(this, getLocalizations(this).logPathChangeRestartTips());
  Q_EMIT changed();
}
