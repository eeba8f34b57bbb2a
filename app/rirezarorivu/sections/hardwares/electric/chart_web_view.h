#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "web_view_window_listener_mixin.h"
#include "webview_option.h"

class IWebviewPlatform;
class QLabel;
class RireDedOdir2Controller;
class WakeupDeviceItem;
class WebViewController;
struct PexaThemeExtension;
enum class PexaThemeMode;

// What a chart view asks of the web-view layer: the page address and the web view itself. The
// defaults are the chart address builder and the app's web view; tests replace single entries.
struct ChartWebViewServices {
  std::function<QCoro::Task<QString>(QString baseUrl, const QWidget* context, std::optional<int> index, QString sn,
                                     QString theme)>
      urlHandler;
  std::function<IWebviewPlatform*(std::shared_ptr<WebViewOption> option, QWidget* parent)> createWebview;

  static ChartWebViewServices& instance();
  // Back to the real owners.
  static void reset();
};

// One chart page of the web console in a web view: the address is built once the account's token
// is read (the loading indicator shows until then, "Error: …" when that fails), the web view is
// made once and kept, and a change of the theme mode loads the same view again with the new
// theme. The view is suspended while it is hidden and resumed when it shows.
//
// The address carries the access token: it is kept here and never logged.
class ChartWebView : public QWidget, public WebViewWindowListenerMixin {
  Q_OBJECT

 public:
  struct Kind {
    QString baseUrl;
    // A new event handler of the page's form, bound to the view's controller.
    std::function<std::shared_ptr<IWebviewEventHandler>(std::weak_ptr<WebViewController> controller)> handler;
    // The view's background colour from the theme.
    std::function<QColor(const PexaThemeExtension& colors)> background;
    // 500 ms after the view is made: no context menu and no zoom in the page.
    bool delayedScripts = false;
    // The name the view's visibility detector goes by ("" for a view shown directly in a card).
    QString visibilityKey;
  };

  ChartWebView(Kind kind, std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index,
               QWidget* parent = nullptr);
  ~ChartWebView() override;

  // The view shows another device or outlet: the old web view is disposed and everything starts
  // over with the new address. The same device (id and serial number) and outlet change nothing.
  void setHardware(std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index);

  const QString& currentUrl() const { return _currentUrl; }
  const QString& themeValue() const { return _themeValue; }
  std::optional<int> index() const { return _index; }
  IWebviewPlatform* webview() const { return _view; }
  std::shared_ptr<WebViewController> controller() const;
  // The text shown in place of the chart ("Error: …"), empty while loading or showing the view.
  QString messageText() const;
  bool isLoading() const;
  // Web views made so far (a rebuild never makes another one).
  int createdViews() const { return _createdViews; }

  // The theme mode changed: the address is built again and, once a controller is known, loaded.
  void _onModeChange(PexaThemeMode mode);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The chart page does not scroll: a wheel turned over it (without Control) scrolls the page
  // the chart stands in, as over the rest of that page.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // WebViewWindowListenerMixin
  std::shared_ptr<WebViewController> listenerController() const override;
  bool listenerIsVisible() const override { return _visible; }
  void listenerSetVisible(bool visible) override { _visible = visible; }
  QString listenerWebviewId() const override { return {}; }
  bool listenerMounted() const override { return _alive != nullptr; }

 private:
  static QCoro::Task<> _build(QPointer<ChartWebView> self, std::weak_ptr<bool> generation);
  static QCoro::Task<> _reloadForTheme(QPointer<ChartWebView> self, std::weak_ptr<bool> generation);
  QCoro::Task<QString> _getUrl();
  std::shared_ptr<WebViewOption> _buildWebviewOption(const QString& url);
  void _disposeWebview();
  void _showMessage(const QString& text);
  void _layoutChildren();

  Kind _kind;
  std::shared_ptr<WakeupDeviceItem> _hardware;
  std::optional<int> _index;
  QString _currentUrl;
  QString _themeValue = QStringLiteral("light");
  IWebviewPlatform* _view = nullptr;
  std::weak_ptr<RireDedOdir2Controller> _controller;
  QWidget* _spinner = nullptr;
  QLabel* _message = nullptr;
  bool _visible = true;
  bool _started = false;
  int _createdViews = 0;
  QMetaObject::Connection _themeConnection;
  // Replaced when the view starts over: work of an earlier device sees its generation gone.
  std::shared_ptr<bool> _generation = std::make_shared<bool>(true);
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
