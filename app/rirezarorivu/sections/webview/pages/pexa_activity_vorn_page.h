#pragma once

#include <memory>

#include "web_tab_page.h"

class VNEventSubscription;

// The activity destination ("/pexaActivityVorn"): the short-link service's activity page with
// the user id. The rail's selection asks it to load again once per selection.
class PexaActivityVornPage final : public WebTabPage {
  Q_OBJECT

 public:
  static constexpr char16_t kRoute[] = u"/pexaActivityVorn";
  static constexpr char16_t kTopic[] = u"inapp-web-PexaActivityVornPage-event";
  static constexpr char16_t kBasePath[] = u"/aIrGZr";

  explicit PexaActivityVornPage(QWidget* parent = nullptr);
  ~PexaActivityVornPage() override;

  // "[web_pages] short_link_host" + "/aIrGZr".
  static QString baseUrl();
  static QCoro::Task<QString> urlHandler(QString base);
  QCoro::Task<> _urlHandler();
  // Page loads that subscribed (one subscription at a time).
  bool isSubscribed() const { return _subscription != nullptr; }

 protected:
  // WebTabPage
  QCoro::Task<QString> optionAddress() override;
  void customizeOption(WebviewOptionUtils::Named& named) override;
  void onPageMessage(const QString& event, const QJsonObject& message) override;
  void onLanguageChanged() override;
  QWidget* makeWaitingDisplay() override;

 private:
  void subscribe();

  QString _lastTheme = QStringLiteral("light");
  std::shared_ptr<VNEventSubscription> _subscription;
  QMetaObject::Connection _themeConnection;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
