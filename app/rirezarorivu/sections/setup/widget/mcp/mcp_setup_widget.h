#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "mcp_server_manager.h"

class BaseState;
class VNEventSubscription;
class QLabel;
class QPushButton;
class QStackedLayout;

// The MCP page at "/tarvelMCP": the web console's MCP page in a web view, given the current MCP
// state in its address, and the two actions it asks for carried out through the server manager.
// The actions are taken only from a page on the web console's own origin. While the app runs the
// program on streamable HTTP, a bar above the page shows its address and copies the assistant's
// configuration with the bearer secret; the secret never goes into the web page or on screen.
class McpSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  struct PageState {
    bool enable = false;
    QString mcpServerBinary;
    QString mcpServerTransport = QStringLiteral("stdio");
    int mcpServerPort = 8080;
    int httpServerPort = 8908;
  };
  struct UrlParts {
    QString host;
    QString lang;
    QString theme;
    QString token;
    PageState state;
    QString userId;
    QString productGroup;
  };

  explicit McpSetupWidget(QWidget* parent = nullptr);
  ~McpSetupWidget() override;

  // ".../ai.html#/mcpserver?lang=..&theme=..&token=..&data=..&userId=..&product_group=..".
  static QString buildUrl(const UrlParts& parts);
  // The state as URL-safe Base64 of its JSON.
  static QString encodeState(const PageState& state);
  static QString errorMessage(int code);
  // "true", "yes", non-zero numbers and integer texts; anything else is false.
  static bool readBool(const QJsonValue& value);
  // The web console's origin (https, its configured host).
  static bool isConsoleOrigin(const QUrl& url);
  static QString consoleHost();

  // A message from the page's "WebChannel"; replies go through `reply` (tests) or the page.
  QCoro::Task<> handleMessage(QJsonObject message, QUrl pageUrl);
  void setReplySink(std::function<void(QString event, QString json)> sink) { _replySink = std::move(sink); }
  QCoro::Task<QString> currentUrl();

  // What an assistant's configuration needs: {"url": address, "headers": {"Authorization":
  // "Bearer <secret>"}}, as compact JSON.
  static QString assistantConfiguration(const McpServerManager::McpEndpoint& endpoint);
  // Shows or hides the address bar after the running program.
  void refreshEndpoint();

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> _handleToggleMcpServer(QJsonObject data);
  QCoro::Task<> _handleSwitchMcpServerTransport(QJsonObject data);
  QCoro::Task<> _reply(QString event, int code, QString transport);
  QCoro::Task<> _createView();
  QCoro::Task<> _loadUrl();

  void _copyConfiguration();

  BaseState* _base = nullptr;
  QStackedLayout* _layout = nullptr;
  QWidget* _endpointBar = nullptr;
  QLabel* _endpointAddress = nullptr;
  QPushButton* _copyButton = nullptr;
  std::function<void(QString event, QString json)> _replySink;
  bool _building = false;
  std::shared_ptr<VNEventSubscription> _loadSubscription;
};

// The settings content's "McpSetupWidget" page.
void installMcpSetupSection();
