#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class CoveredWebPage;
class PageBaseState;
class ThemeWebProvider;
class WebViewController;

// The account's controlled records: the web console's record page with theme, lang, "userid"
// and "token".
namespace AccountRcRules {
inline constexpr char16_t kPagePath[] = u"/subs/vncc-mobile-web/record.html";
QString pageUrl();
// The page with the common parameters (`theme`; none: the root's), then "&userid=" and "&token=".
QCoro::Task<QString> signedUrl(QString theme = {});
}  // namespace AccountRcRules

// The body of the records sub-window ("account-rc-rules", 760 by 680): follows the theme mode,
// the sub-window's theme provider and the language by reloading, and closes its window on
// "logout", also while the page is still loading.
class AccountRcRulesWebWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kLogoutTarget[] = u"subWindowAccountRcRules";

  // `closeWindow` closes this sub-window (its frame's close).
  explicit AccountRcRulesWebWidget(std::function<void()> closeWindow, QWidget* parent = nullptr);
  ~AccountRcRulesWebWidget() override;

  const QString& currentUrl() const { return _currentUrl; }
  const QString& themeValue() const { return _themeValue; }
  std::shared_ptr<WebViewController> controller() const;
  QWidget* webview() const;
  QCoro::Task<> reload();
  // The window message "logout".
  void onLogout();
  // The scripts run 500 ms after the controller is made: no context menu, no zoom.
  static QString noContextMenuScript();
  static QString noZoomScript();

 private:
  QCoro::Task<> build();
  void dispose();

  std::function<void()> _closeWindow;
  std::unique_ptr<PageBaseState> _base;
  QPointer<QWidget> _view;
  QPointer<ThemeWebProvider> _themeProvider;
  QString _currentUrl;
  QString _themeValue = QStringLiteral("light");
  bool _disposed = false;
  QMetaObject::Connection _themeConnection;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// "/accountRcRule": the record page in a handset page with the header accountCtrledRules.
class AccountRcRulesH5Widget final : public QWidget {
  Q_OBJECT

 public:
  explicit AccountRcRulesH5Widget(QWidget* parent = nullptr);
};

// "/appSetupAccountRcRules": the record page in the compact settings, covered until 100 ms after
// it finished, signed in by its request interceptor with "&platform=mobile".
class AppAccountRcRulesWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppAccountRcRulesWidget(QWidget* parent = nullptr);
  static QCoro::Task<RequestContext> deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers);
  CoveredWebPage* page() const { return _page; }

 private:
  CoveredWebPage* _page = nullptr;
};

// The records sub-window's page (a sub-window engine's start).
void installAccountRcRulesWindowPage();
