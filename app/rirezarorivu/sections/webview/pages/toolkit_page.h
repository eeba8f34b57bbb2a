#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "web_page_events.h"
#include "web_tab_page.h"
#include "webview_option.h"

class VNEventSubscription;

// The toolkit destination ("/toolkit"): the client pages' toolkit application, signed in through
// its address. It follows the account, the theme, the language and the advertising switch by
// rebuilding the address, answers the navigation's reload requests and carries out the page's
// cloud-disk requests.
class ToolkitPage final : public WebTabPage {
  Q_OBJECT

 public:
  static constexpr char16_t kRoute[] = u"/toolkit";
  static constexpr char16_t kTopic[] = u"inapp-web-toolkit-event";

  explicit ToolkitPage(QWidget* parent = nullptr);
  ~ToolkitPage() override;

  const QString& currentUrl() const { return _currentUrl; }
  const std::optional<QString>& pendingUrl() const { return _pendingUrl; }

  // Logs the address up to its "?" and hands it on unchanged.
  static QCoro::Task<RequestContext> webToolkitInterceptor(QString url, QHash<QString, QString> headers);

  QCoro::Task<> handleToolkitEvent(WebToolkitEvent event);
  void handleWebChannelEvents(const QString& event, const QJsonObject& message);
  void handleRouteEntry(const QVariant& arguments);
  QCoro::Task<> reloadUrl();

 protected:
  // WebTabPage
  QCoro::Task<QString> optionAddress() override;
  void customizeOption(WebviewOptionUtils::Named& named) override;
  void onPageMessage(const QString& event, const QJsonObject& message) override;
  void onTabActivated() override;
  void onLanguageChanged() override;

 private:
  class ConfigListener;
  QCoro::Task<> applyRouteTarget(QString target);
  QCoro::Task<> rebuildForAdvert();
  void onPageFinished();

  QString _currentUrl;
  std::optional<QString> _pendingUrl;
  QString _lastRebuildUserId;
  bool _refreshOnFinish = false;
  std::shared_ptr<VNEventSubscription> _subscription;
  std::shared_ptr<ConfigListener> _configListener;
  QMetaObject::Connection _themeConnection;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
