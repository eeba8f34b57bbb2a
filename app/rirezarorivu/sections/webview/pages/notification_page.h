#pragma once

#include <QtCore/QJsonObject>

#include <optional>

#include "web_tab_page.h"

// The message centre's address parameters: its "type" (absent: "0").
struct NotificationPagePageUrlParams {
  std::optional<QString> type;
};

// The message centre ("/pcMessageCenter"): the web console's notices, signed in through the
// address. The same address entered twice reloads the page; notices' links to other pages open
// in the system browser.
class NotificationPage final : public WebTabPage {
  Q_OBJECT

 public:
  static constexpr char16_t kRoute[] = u"/pcMessageCenter";
  static constexpr char16_t kBasePath[] = u"/subs/vncc-mobile-web/messages.html#/";

  explicit NotificationPage(QWidget* parent = nullptr);
  ~NotificationPage() override;

  static QString baseUrl();
  static QCoro::Task<QString> urlHandler(QString base, std::optional<NotificationPagePageUrlParams> params = {});
  // A navigation to another host or path than the page's own.
  static bool opensOutside(const QString& pageUrl, const QString& url);

  const QString& lastUrl() const { return _lastUrl; }
  QCoro::Task<> _urlHandler(std::optional<QString> type = std::nullopt);
  void handleWebChannelEvents(const QString& event, const QJsonObject& message);
  void handleRouteEntry(const QVariant& arguments);

 protected:
  // WebTabPage
  QCoro::Task<QString> optionAddress() override;
  void customizeOption(WebviewOptionUtils::Named& named) override;
  void onPageMessage(const QString& event, const QJsonObject& message) override;
  void onLanguageChanged() override;

 private:
  QString _lastUrl;
  std::optional<QString> _routeType;
  QString _lastTheme = QStringLiteral("light");
  QMetaObject::Connection _themeConnection;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
