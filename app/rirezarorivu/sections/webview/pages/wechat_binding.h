#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class BaseState;
class LoadingWidget;

// The product site's messenger service-account page ("/clientweb/vorn-wechat") in the settings
// window's dialog: following the service account brings the account's remote-control and
// device-safety notices. The page may close the dialog or postpone the suggestion by 7 days
// ("noPromptWechatDialog"); pictures and the messenger's own addresses open in the browser.
class WechatBinding final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 340;
  static constexpr int kRadius = 6;
  static constexpr char16_t kPagePath[] = u"/clientweb/vorn-wechat";

  WechatBinding(bool hideNoLongerTips, std::function<void()> onClose, QWidget* parent = nullptr);
  ~WechatBinding() override;

  // Shows the dialog unless the account already follows the service account or the suggestion
  // is postponed (force shows it anyway); ends when the dialog has closed and the binding state
  // has been asked again.
  static QCoro::Task<> showBindingDialog(QWidget* context, bool force, bool hideNoLongerTips);
  // The dialog open now (none when closed).
  static WechatBinding* openDialog();

  // "https://<product site>/clientweb/vorn-wechat" with the messenger theme and language.
  static QString pageUrl(const QWidget* context);
  // Every loaded address: messenger theme and language, "showBind", "hideNolongerTips" and, on
  // the product site only, the access token.
  static QCoro::Task<RequestContext> wechatWebviewRequestInterceptor(QString url, QHash<QString, QString> headers,
                                                                     QString showBind, bool hideNoLongerTips,
                                                                     QPointer<QWidget> context);
  // The messenger page's theme: "dark", else "white".
  static QString messengerTheme(const QWidget* context);
  // An https address on the product site's host:port: the only pages given the access token.
  static bool isProductSite(const QString& url);
  // Addresses the dialog leaves to the system browser.
  static bool opensInBrowser(const QString& url);

  void handleMessage(const QJsonObject& message);
  const QString& showBind() const { return _showBind; }
  QWidget* webview() const { return _view; }
  LoadingWidget* spinner() const { return _spinner; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void close();

  bool _hideNoLongerTips;
  QString _showBind;
  std::function<void()> _onClose;
  std::unique_ptr<BaseState> _base;
  LoadingWidget* _spinner = nullptr;
  QPointer<QWidget> _view;
  bool _closed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
