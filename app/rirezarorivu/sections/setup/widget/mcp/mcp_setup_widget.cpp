#include "mcp_setup_widget.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>

#include "app_http_utils.h"
#include "app_localizations.h"
#include "base_state.h"
#include "install_settings.h"
#include "l10n.h"
#include "mcp_server_manager.h"
#include "rire_dedodir_webview.h"
#include "setup_sections.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_page_events.h"
#include "web_view_utils.h"
#include "webview_controller.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

McpSetupWidget::McpSetupWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"mcpSetupWidget"_s);
  _base = new BaseState(u"mcp_setup_widget"_s, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _endpointBar = new QWidget(this);
  _endpointBar->setObjectName(u"mcpEndpointBar"_s);
  auto* bar = new QHBoxLayout(_endpointBar);
  bar->setContentsMargins(16, 8, 16, 8);
  _endpointAddress = new QLabel(_endpointBar);
  _endpointAddress->setObjectName(u"mcpEndpointAddress"_s);
  _endpointAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bar->addWidget(_endpointAddress, 1);
  _copyButton = new QPushButton(getLocalizations(this).copy(), _endpointBar);
  _copyButton->setObjectName(u"mcpCopyConfiguration"_s);
  bar->addWidget(_copyButton);
  QObject::connect(_copyButton, &QPushButton::clicked, this, &McpSetupWidget::_copyConfiguration);
  _endpointBar->hide();
  column->addWidget(_endpointBar);
  auto* pages = new QWidget(this);
  _layout = new QStackedLayout(pages);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->addWidget(new QWidget(pages));
  column->addWidget(pages, 1);
  _base->start(isVisible());
  // Load requests from the navigation, "vncc://mcp" links and the settings' MCP entry.
  QPointer<McpSetupWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->_loadSubscription = VNEventBus::registerSubscription<WebMcpEvent>(
        u"inapp-web-mcp-event"_s, [self](const WebMcpEvent& event) {
          if (!self || event.type != WebviewCommonEventType::loadUrl) return;
          QCoro::Task<> loading = self->_loadUrl();
          Q_UNUSED(loading)
        });
  });
}

McpSetupWidget::~McpSetupWidget() {
  if (_loadSubscription) _loadSubscription->cancel();
  _base->end();
}

QCoro::Task<> McpSetupWidget::_loadUrl() {
  // Without a controller there is no page to load into yet.
  if (!_base->controller()) co_return;
  QPointer<McpSetupWidget> self(this);
  QCoro::Task<QString> building = currentUrl();
  const QString url = co_await std::move(building);
  if (!self || !_base->controller()) co_return;
  _base->controller()->loadUrl(url);
}

QString McpSetupWidget::assistantConfiguration(const McpServerManager::McpEndpoint& endpoint) {
  const QJsonObject configuration{
      {u"url"_s, endpoint.address},
      {u"headers"_s, QJsonObject{{u"Authorization"_s, QString(u"Bearer "_s + QString::fromLatin1(endpoint.secret))}}}};
  return QString::fromUtf8(QJsonDocument(configuration).toJson(QJsonDocument::Compact));
}

void McpSetupWidget::refreshEndpoint() {
  const std::optional<McpServerManager::McpEndpoint> endpoint = McpServerManager::current().mcpEndpoint();
  _endpointBar->setVisible(endpoint.has_value());
  if (!endpoint) return;
  // The secret itself stays off the screen; only the copy carries it.
  _endpointAddress->setText(u"MCP  "_s + endpoint->address + u"    Authorization: Bearer \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"_s);
}

void McpSetupWidget::_copyConfiguration() {
  const std::optional<McpServerManager::McpEndpoint> endpoint = McpServerManager::current().mcpEndpoint();
  if (!endpoint) {
    refreshEndpoint();
    return;
  }
  QGuiApplication::clipboard()->setText(assistantConfiguration(*endpoint));
  _copyButton->setText(getLocalizations(this).copySuccess());
  QPointer<McpSetupWidget> self(this);
  QTimer::singleShot(2000, this, [self] {
    if (self) self->_copyButton->setText(getLocalizations(self).copy());
  });
}

QString McpSetupWidget::consoleHost() { return vn::platform::installSetting(u"web_console"_s, u"host"_s); }

bool McpSetupWidget::isConsoleOrigin(const QUrl& url) {
  const QUrl expected(u"https://"_s + consoleHost());
  return url.isValid() && url.scheme() == u"https"_s && !expected.host().isEmpty() &&
         url.host().compare(expected.host(), Qt::CaseInsensitive) == 0 && url.port(443) == expected.port(443);
}

QString McpSetupWidget::encodeState(const PageState& state) {
  const QJsonObject object{{u"enable"_s, state.enable},
                           {u"mcpServerBinary"_s, state.mcpServerBinary},
                           {u"mcpServerTransport"_s, state.mcpServerTransport},
                           {u"mcpServerPort"_s, state.mcpServerPort},
                           {u"httpServerPort"_s, state.httpServerPort}};
  return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding));
}

QString McpSetupWidget::buildUrl(const UrlParts& parts) {
  return u"https://"_s + parts.host + u"/ai.html#/mcpserver?lang="_s + encoded(parts.lang) + u"&theme="_s +
         encoded(parts.theme) + u"&token="_s + encoded(parts.token) + u"&data="_s + encodeState(parts.state) +
         u"&userId="_s + encoded(parts.userId) + u"&product_group="_s + encoded(parts.productGroup);
}

QString McpSetupWidget::errorMessage(int code) {
  switch (code) {
    case 0: return u"success"_s;
    case 101: return u"Invalid parameters provided."_s;
    case 111: return u"Failed to execute requested task."_s;
    case 5001: return u"http server port conflict, automatically reassigned."_s;
    case 5002: return u"MCP server failed to start."_s;
    case 5003: return u"MCP server failed to stop."_s;
    case 5004: return u"Invalid MCP protocol type."_s;
    case 5005: return u"Error occurred during protocol switch."_s;
    default: return u"Operation failed (error code: "_s + QString::number(code) + u")."_s;
  }
}

bool McpSetupWidget::readBool(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    const QString text = value.toString().trimmed();
    if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text.compare(u"yes"_s, Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const qlonglong parsed = text.toLongLong(&number);
    return number && parsed != 0;
  }
  return false;
}

QCoro::Task<QString> McpSetupWidget::currentUrl() {
  VNConfig& config = VNConfig::share();
  PageState state;
  QCoro::Task<bool> enabled = config.getMcpEnabled();
  state.enable = co_await std::move(enabled);
  QCoro::Task<QString> transport = config.getMcpTransport();
  state.mcpServerTransport = co_await std::move(transport);
  QCoro::Task<int> mcpPort = config.getMcpPort();
  state.mcpServerPort = co_await std::move(mcpPort);
  QCoro::Task<int> httpPort = config.getHttpPort();
  state.httpServerPort = co_await std::move(httpPort);
  state.mcpServerBinary = McpServerManager::current().getMcpFullPath();
  UrlParts parts;
  parts.host = consoleHost();
  parts.lang = vn::sections::HttpUtils::getLanguage();
  parts.theme = WebViewUtils::getThemeValue(this);
  if (const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount()) {
    // The console page reads the token from its address.
    if (account->token()) parts.token = account->token()->accessToken();
    parts.userId = account->userid();
    parts.productGroup = account->serviceProductGroup();
  }
  parts.state = state;
  co_return buildUrl(parts);
}

void McpSetupWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshEndpoint();
  if (_base->webview() != nullptr || _building) return;
  QCoro::Task<> creating = _createView();
  Q_UNUSED(creating)
}

QCoro::Task<> McpSetupWidget::_createView() {
  _building = true;
  QPointer<McpSetupWidget> self(this);
  QCoro::Task<QString> building = currentUrl();
  const QString url = co_await std::move(building);
  if (!self) co_return;
  _building = false;
  WebviewOptionUtils::Named named;
  named.enableThemeLoadingCover = false;
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl& pageUrl) {
    if (!self) return;
    QCoro::Task<> handling = self->handleMessage(message, pageUrl);
    Q_UNUSED(handling)
  })};
  named.onControllerCreated = [self](std::shared_ptr<WebViewController> controller) {
    if (self) self->_base->setController(std::move(controller));
  };
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, url, std::move(named));
  QWidget* view = RireDedodir::createWebview(std::move(option), this);
  view->setObjectName(u"mcpSetupWebview"_s);
  _base->setWebview(view);
  _layout->addWidget(view);
  _layout->setCurrentWidget(view);
}

QCoro::Task<> McpSetupWidget::handleMessage(QJsonObject message, QUrl pageUrl) {
  const QString event = message.value(u"event"_s).toString();
  const QJsonObject data = message.value(u"data"_s).toObject();
  if (event == u"toggleMcpServer"_s || event == u"switchMcpServerTransport"_s) {
    // Starting and stopping local servers is for the console's own page only.
    if (!isConsoleOrigin(pageUrl)) {
      VnLogger::warning(u"[mcp_setup_widget] ignored "_s + event + u" from another origin: "_s +
                        pageUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
      co_return;
    }
    QCoro::Task<> handling = event == u"toggleMcpServer"_s ? _handleToggleMcpServer(data)
                                                           : _handleSwitchMcpServerTransport(data);
    co_await std::move(handling);
    co_return;
  }
  webChannelEventHandler(message, _base->controller(), this);
}

QCoro::Task<> McpSetupWidget::_handleToggleMcpServer(QJsonObject data) {
  VnLogger::info(u"[mcp_setup_widget] recv toggleMcpServer"_s);
  const bool enable = readBool(data.value(u"enable"_s));
  const QString transport = data.value(u"mcpServerTransport"_s).toString();
  VNConfig& config = VNConfig::share();
  QCoro::Task<> storingEnabled = config.setMcpEnabled(enable);
  co_await std::move(storingEnabled);
  QCoro::Task<> storingTransport = config.setMcpTransport(transport);
  co_await std::move(storingTransport);
  McpServerManager& manager = McpServerManager::current();
  QCoro::Task<int> running = enable ? manager.initServers() : manager.uninitServers();
  const int code = co_await std::move(running);
  QCoro::Task<> replying = _reply(u"toggleMcpServer"_s, code, transport);
  co_await std::move(replying);
}

QCoro::Task<> McpSetupWidget::_handleSwitchMcpServerTransport(QJsonObject data) {
  VnLogger::info(u"[mcp_setup_widget] recv switchMcpServerTransport"_s);
  const QString transport = data.value(u"mcpServerTransport"_s).toString();
  VNConfig& config = VNConfig::share();
  QCoro::Task<> storing = config.setMcpTransport(transport);
  co_await std::move(storing);
  QCoro::Task<bool> reading = config.getMcpEnabled();
  const bool enabled = co_await std::move(reading);
  int code = 0;
  if (enabled) {
    const bool stdio = transport.toLower() == u"stdio"_s;
    McpServerManager& manager = McpServerManager::current();
    QCoro::Task<int> stopping = manager.stopMcpServer(!stdio);
    const int stopped = co_await std::move(stopping);
    if (stopped != 0) {
      code = 5005;
    } else {
      QCoro::Task<int> port = config.getMcpPort();
      const int mcpPort = co_await std::move(port);
      QCoro::Task<int> starting = manager.startMcpServer(stdio, mcpPort);
      code = co_await std::move(starting);
    }
  }
  QCoro::Task<> replying = _reply(u"switchMcpServerTransport"_s, code, transport);
  co_await std::move(replying);
}

QCoro::Task<> McpSetupWidget::_reply(QString event, int code, QString transport) {
  VNConfig& config = VNConfig::share();
  QCoro::Task<int> mcpPort = config.getMcpPort();
  const int mcp = co_await std::move(mcpPort);
  QCoro::Task<int> httpPort = config.getHttpPort();
  const int http = co_await std::move(httpPort);
  const QJsonObject reply{{u"code"_s, code},
                          {u"message"_s, errorMessage(code)},
                          {u"mcpServerTransport"_s, transport},
                          {u"mcpServerPort"_s, mcp},
                          {u"httpServerPort"_s, http}};
  const QString json = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
  refreshEndpoint();
  if (_replySink) {
    _replySink(event, json);
  } else {
    _base->triggerEvent(event, json);
  }
}

void installMcpSetupSection() {
  SetupSections::setBuilder(u"McpSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new McpSetupWidget(parent);
  });
}
