#include "domain_visit_widget.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_http_utils.h"
#include "app_localizations.h"
#include "domain_visit/domain_visit_web_dialog.h"
#include "install_settings.h"
#include "l10n.h"
#include "safe_access_support.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "token_refresh_utils.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString flag(bool on) { return on ? u"true"_s : u"false"_s; }

QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
  }
  return u"unknown error"_s;
}

void trackDomain(bool on) {
  vn::safe_access::trackPage(u"设置_域名访问"_s, u"域名访问_域名访问"_s, on ? u"开启"_s : u"关闭"_s);
}

// The section's content is made anew on every change of the view model; a flow keeps the
// section itself as its context so that it outlives those rebuilds.
QWidget* stableContext(QWidget* context) {
  for (QWidget* at = context; at != nullptr; at = at->parentWidget()) {
    if (qobject_cast<DomainVisitWidget*>(at) != nullptr) return at;
  }
  return context;
}

}  // namespace

// --- DomainVisitModel

DomainVisitModel::Sources& DomainVisitModel::sources() {
  static Sources sources;
  return sources;
}

DomainAccessConfig DomainVisitModel::getConfig() const {
  const DomainAccessConfig config = DomainAccessConfigRpc::getDomainAccessConfig();
  VnLogger::info(u"[domain_visit_model] [getConfig] isOpen="_s + flag(config.isopen) + u", isBuy="_s +
                 flag(config.isbuy) + u", hasDomain="_s + flag(config.hasDomain()));
  return config;
}

void DomainVisitModel::saveConfig(const DomainAccessConfig& config) const {
  VnLogger::info(u"[domain_visit_model] [saveConfig] isOpen="_s + flag(config.isopen) + u", isBuy="_s +
                 flag(config.isbuy) + u", shareUrl="_s + config.domain);
  DomainAccessConfigRpc::saveDomainAccessConfig(config);
}

QCoro::Task<> DomainVisitModel::closeDomainAccess() const {
  VnLogger::info(u"[domain_visit_model] [closeDomainAccess] Closing domain access"_s);
  QCoro::Task<> closing = DomainAccessConfigRpc::closeDomainAccess();
  co_await std::move(closing);
}

std::optional<VnrcLoginInfo> DomainVisitModel::getLoginInfo() const {
  std::optional<VnrcLoginInfo> info;
  if (sources().loginInfo) {
    info = sources().loginInfo();
  } else {
    info = VNAccountMgr::share().rpcLoginInfo();
    if (!info) info = VNRpcclientMgr::share().getRpcLoginInfo();
  }
  VnLogger::info(u"[domain_visit_model] [getLoginInfo] hasLoginInfo="_s + flag(info.has_value()) + u", remoteId="_s +
                 (info ? info->remoteid : QString()));
  return info;
}

QCoro::Task<QString> DomainVisitModel::buildDomainUrl(VnrcLoginInfo loginInfo, QString theme) const {
  QString token;
  if (sources().accessToken) {
    QCoro::Task<QString> asking = sources().accessToken();
    token = co_await std::move(asking);
  } else {
    QCoro::Task<QString> asking = TokenRefreshUtils::getAccessToken();
    token = co_await std::move(asking);
  }
  QString host = sources().consoleHost ? sources().consoleHost() : QString();
  if (host.isEmpty()) host = vn::platform::installSetting(u"web_console"_s, u"host"_s);
  const QString base = u"https://"_s + host + u"/domain.html#/"_s;
  const QString withParameters = WebViewUtils::addQueryParameters(
      base, {{u"token"_s, token},
             {u"remoteid"_s, loginInfo.remoteid},
             {u"lang"_s, vn::sections::HttpUtils::getLanguage()},
             {u"theme"_s, theme}});
  QCoro::Task<QString> replacing = WebViewUtils::replaceDomainAsync(withParameters);
  const QString url = co_await std::move(replacing);
  VnLogger::info(u"[domain_visit_model] [buildDomainUrl] url="_s + WebViewUtils::maskedUrl(url));
  co_return url;
}

// --- DomainVisitViewModel

DomainVisitViewModel::Launcher& DomainVisitViewModel::defaultLauncher() {
  static Launcher launcher = [](QWidget* context, QString url) {
    return DomainVisitWebDialog::showDomainConfig(context, std::move(url));
  };
  return launcher;
}

DomainVisitViewModel::DomainVisitViewModel(QObject* parent)
    : IDomainVisitViewModel(parent), _launcher(defaultLauncher()), _config(_model.getConfig()) {}

void DomainVisitViewModel::setProcessing(bool processing) {
  if (_processing == processing) return;
  VnLogger::debug(u"[domain_visit_view_model] [setProcessing] "_s + flag(_processing) + u" -> "_s + flag(processing));
  _processing = processing;
  Q_EMIT changed();
}

QCoro::Task<> DomainVisitViewModel::toggleDomainVisit(QWidget* context, bool current) {
  if (_processing) {
    VnLogger::warning(u"[domain_visit_view_model] [toggleDomainVisit] Ignored, processing in progress"_s);
    co_return;
  }
  const QPointer<DomainVisitViewModel> self(this);
  const QPointer<QWidget> mounted(stableContext(context));
  VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] Start, current: "_s + flag(current) +
                 u", shouldOpen: "_s + flag(!current));
  setProcessing(true);
  std::exception_ptr failure;
  try {
    if (!current) {
      trackDomain(true);
      VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] Opening domain flow"_s);
      QCoro::Task<> flow = openDomainFlowInternal(mounted);
      co_await std::move(flow);
      VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] Open domain flow finished"_s);
    } else {
      trackDomain(false);
      VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] Closing domain access"_s);
      QCoro::Task<> closing = _model.closeDomainAccess();
      co_await std::move(closing);
      VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] Close domain access success"_s);
      if (self) reloadConfig();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[domain_visit_view_model] [toggleDomainVisit] Failed: "_s + failureText(failure));
    if (mounted) vn::safe_access::toast(getLocalizations(mounted.data()).operateFail());
  }
  if (!self) co_return;
  setProcessing(false);
  VnLogger::info(u"[domain_visit_view_model] [toggleDomainVisit] End"_s);
}

void DomainVisitViewModel::openDomainFlow(QWidget* context) {
  QCoro::Task<> flow = openDomainFlowTask(context);
  Q_UNUSED(flow)
}

QCoro::Task<> DomainVisitViewModel::openDomainFlowTask(QWidget* context) {
  if (_processing) {
    VnLogger::warning(u"[domain_visit_view_model] [openDomainFlow] Ignored, processing in progress"_s);
    co_return;
  }
  const QPointer<DomainVisitViewModel> self(this);
  const QPointer<QWidget> mounted(stableContext(context));
  VnLogger::info(u"[domain_visit_view_model] [openDomainFlow] Start"_s);
  setProcessing(true);
  std::exception_ptr failure;
  try {
    QCoro::Task<> flow = openDomainFlowInternal(mounted);
    co_await std::move(flow);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[domain_visit_view_model] [openDomainFlow] Failed: "_s + failureText(failure));
    if (mounted) vn::safe_access::toast(getLocalizations(mounted.data()).operateFail());
  }
  if (!self) co_return;
  setProcessing(false);
  VnLogger::info(u"[domain_visit_view_model] [openDomainFlow] End"_s);
}

QCoro::Task<> DomainVisitViewModel::openDomainFlowInternal(QPointer<QWidget> context) {
  const QPointer<DomainVisitViewModel> self(this);
  VnLogger::info(u"[domain_visit_view_model] [openDomainFlowInternal] Loading login info"_s);
  const std::optional<VnrcLoginInfo> info = _model.getLoginInfo();
  if (!context || !info) {
    VnLogger::warning(u"[domain_visit_view_model] [openDomainFlowInternal] Abort: contextMounted="_s +
                      flag(!context.isNull()) + u", loginInfoNull="_s + flag(!info));
    co_return;
  }
  const QString theme = WebViewUtils::getThemeValue(context.data());
  QCoro::Task<QString> building = _model.buildDomainUrl(*info, theme);
  const QString url = co_await std::move(building);
  if (!self || !context) co_return;
  VnLogger::info(u"[domain_visit_view_model] [openDomainFlowInternal] Open config dialog with url: "_s +
                 WebViewUtils::maskedUrl(url));
  const Launcher launcher = _launcher;
  QCoro::Task<std::optional<DomainAccessConfig>> showing = launcher(context.data(), url);
  const std::optional<DomainAccessConfig> result = co_await std::move(showing);
  if (!self) co_return;
  if (!result) {
    VnLogger::info(u"[domain_visit_view_model] [openDomainFlowInternal] Config dialog closed without changes"_s);
    co_return;
  }
  VnLogger::info(u"[domain_visit_view_model] [openDomainFlowInternal] Received config result, isOpen="_s +
                 flag(result->isopen) + u", hasDomain="_s + flag(result->hasDomain()));
  try {
    _model.saveConfig(*result);
    VnLogger::info(u"[domain_visit_view_model] [openDomainFlowInternal] Config saved"_s);
    const DomainAccessConfig stored = _model.getConfig();
    if (stored.isopen == result->isopen && stored.domain == result->domain) {
      reloadConfig(*result);
    } else {
      VnLogger::warning(
          u"[domain_visit_view_model] [openDomainFlowInternal] Config save verification failed, reloading from storage"_s);
      reloadConfig();
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[domain_visit_view_model] [openDomainFlowInternal] Failed to save config: "_s +
                    QString::fromUtf8(error.what()));
    reloadConfig();
  }
}

void DomainVisitViewModel::reloadConfig(std::optional<DomainAccessConfig> config) {
  if (config) {
    _config = *config;
  } else {
    try {
      _config = _model.getConfig();
    } catch (const std::exception& error) {
      VnLogger::error(u"[domain_visit_view_model] [reloadConfig] Failed to load config: "_s +
                      QString::fromUtf8(error.what()));
      _config = DomainAccessConfig{};
    }
  }
  VnLogger::info(u"[domain_visit_view_model] [reloadConfig] Reloaded config: isOpen="_s + flag(_config.isopen) +
                 u", hasDomain="_s + flag(_config.hasDomain()) + u", isBuy="_s + flag(_config.isbuy));
  Q_EMIT changed();
}

void DomainVisitViewModel::copyDomain(QWidget* context) {
  const QPointer<QWidget> mounted(stableContext(context));
  VnLogger::info(u"[domain_visit_view_model] [copyDomain] Start copy, url: "_s + _config.domain);
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    VnLogger::error(u"[domain_visit_view_model] [copyDomain] Copy failed: no clipboard"_s);
    return;
  }
  clipboard->setText(_config.domain);
  if (!mounted) {
    VnLogger::warning(u"[domain_visit_view_model] [copyDomain] Context unmounted after copy"_s);
    return;
  }
  vn::safe_access::toastInCentre(getLocalizations(mounted.data()).copied());
  VnLogger::info(u"[domain_visit_view_model] [copyDomain] Copy success"_s);
}

// --- DomainVisitContent

DomainVisitContent::DomainVisitContent(DomainVisitViewModel& viewModel, QWidget* parent) : QWidget(parent) {
  setObjectName(u"domainVisitContent"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  const DomainAccessConfig& config = viewModel.config();
  VnLogger::debug(u"[domain_visit_widget] [build] isOpen="_s + flag(config.isopen) + u", hasDomain="_s +
                  flag(config.hasDomain()) + u", isBuy="_s + flag(config.isbuy));
  auto* child = new QWidget;
  auto* column = new QVBoxLayout(child);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  SetpCheckboxItemWidget::Options box;
  box.value = config.isopen;
  box.title = config.isopen ? texts.opened() : texts.unable();
  box.description = texts.domainVisitDesc();
  const QPointer<DomainVisitViewModel> model(&viewModel);
  const QPointer<DomainVisitContent> self(this);
  box.onChanged = [model, self](bool current) {
    if (!model) return;
    QCoro::Task<> toggling = model->toggleDomainVisit(self.data(), current);
    Q_UNUSED(toggling)
  };
  _box = new SetpCheckboxItemWidget(std::move(box), child);
  _box->setObjectName(u"domainVisitBox"_s);
  column->addWidget(_box);
  if (config.isopen && config.hasDomain()) {
    _info = new DomainVisitInfoRow(viewModel, {config.domain}, child);
    column->addWidget(_info);
  }
  if (config.isopen && !config.isbuy) {
    _bind = new DomainVisitBindLink(viewModel, child);
    column->addWidget(_bind);
  }
  SetupSectionWidget::Options frame;
  frame.title = texts.domainVisit();
  frame.child = child;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SetupSectionWidget(std::move(frame), this));
}

// --- DomainVisitWidget

DomainVisitWidget::DomainVisitWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"domainVisitWidget"_s);
  // A new view model each time the section is made, so the stored setting is read again.
  _viewModel = new DomainVisitViewModel(this);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
  connect(_viewModel, &DomainVisitViewModel::changed, this, [this] { rebuild(); });
}

void DomainVisitWidget::rebuild() {
  auto* made = new DomainVisitContent(*_viewModel, this);
  if (_content != nullptr) {
    _layout->replaceWidget(_content, made);
    _content->hide();
    _content->deleteLater();
  } else {
    _layout->addWidget(made);
  }
  _content = made;
}
