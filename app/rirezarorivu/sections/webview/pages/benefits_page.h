/*
 * Declares a web tab that builds its own signed-in address and loads it again when the theme, the
 * language or a bus event calls for it.
 */
#pragma once

#include <memory>

#include "web_tab_page.h"

class VNEventSubscription;

// The tool benefits destination ("/mybenefits"): the client pages' "my-benefits/tool" view,
// signed in through the address.
class BenefitsPage final : public WebTabPage {
  Q_OBJECT

 public:
  static constexpr char16_t kRoute[] = u"/mybenefits";
  static constexpr char16_t kTopic[] = u"inapp-web-mybenefits-event";
  static constexpr char16_t kBasePath[] = u"/appclient.html#/my-benefits/tool";

  explicit BenefitsPage(QWidget* parent = nullptr);
  ~BenefitsPage() override;

  static QString baseUrl();
  static QCoro::Task<QString> urlHandler(QString base);
  QCoro::Task<> _loadUrl();
  void handleWebChannelEvents(const QString& event, const QJsonObject& message);

 protected:
  // WebTabPage
  QCoro::Task<QString> optionAddress() override;
  void customizeOption(WebviewOptionUtils::Named& named) override;
  void onPageMessage(const QString& event, const QJsonObject& message) override;
  void onLanguageChanged() override;

 private:
  void subscribe();

  // Theme of the last address built; a theme change to the same name causes no reload.
  QString _lastTheme = QStringLiteral("light");
  std::shared_ptr<VNEventSubscription> _subscription;
  QMetaObject::Connection _themeConnection;
  // Asynchronous loads hold a weak copy and give up once the destructor has reset this.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
