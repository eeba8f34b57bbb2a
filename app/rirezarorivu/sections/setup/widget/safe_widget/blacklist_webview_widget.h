#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>


class BaseState;
class CancellableDelayed;
class LoadingWidget;
class PexaAlertDialog;
class SetupBlacklistEvent;
struct RequestContext;
class VNEventSubscription;

// The blacklist web dialog: a 560-wide alert titled "Remote control blacklist" with a close
// button, its 400-high body holding the web console's blacklist page over a centred spinner
// until 100 ms after the page finished. While it is open, "steup-web-blacklist-event" loads the
// page at another tab in the same dialog.
//
// The dialog-open mark of BlacklistDialogManager is cleared by the close button and by the frame
// going away (back action, or the dialog hidden by any other road), so that the next blacklist
// jump always opens a dialog again.
class BlacklistWebviewWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;
  static constexpr int kBodyHeight = 400;

  // Fills the frame for `tab`: setWebview, setLoaded and subscribe are the owner's tools.
  using PageBuilder = std::function<void(BlacklistWebviewWidget& frame, const QString& tab)>;
  static PageBuilder& pageBuilder();

  static constexpr char16_t kPagePath[] = u"/subs/vncc-mobile-web/blacklist.html";
  // The blacklist page, "?tab=" and the tab when it is not empty, then theme and lang.
  static QCoro::Task<QString> getBlacklistUrl(QString tab);
  // The address with the common parameters again, "&userid=" and "&token=" (the web console
  // only; other addresses get the common parameters alone).
  static QCoro::Task<RequestContext> deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers);
  // The page loaded by the last blacklist event ("" before one).
  const QString& lastEventUrl() const { return _lastEventUrl; }

  BlacklistWebviewWidget(QString tab, std::function<void()> onClose, QWidget* parent = nullptr);
  ~BlacklistWebviewWidget() override;

  // Shows the dialog over `context`'s root router (BlacklistDialogManager calls it).
  static void show(QWidget* context, const QString& tab);

  const QString& tab() const { return _tab; }
  PexaAlertDialog* dialog() const { return _dialog; }
  QWidget* body() const { return _body; }
  LoadingWidget* spinner() const { return _spinner; }
  QWidget* webview() const { return _webview; }
  bool isLoaded() const { return _loaded; }
  BaseState& base() const { return *_base; }
  CancellableDelayed& delayed() const { return *_delayed; }

  // The page's web view, placed under the spinner and fully transparent until loaded.
  void setWebview(QWidget* webview);
  void setLoaded(bool loaded);
  // Listens to "steup-web-blacklist-event" while the frame exists.
  void subscribe(std::function<void(const SetupBlacklistEvent& event)> handler);
  // The close button.
  void closeDialog();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutBody();

  QString _tab;
  std::function<void()> _close;
  PexaAlertDialog* _dialog = nullptr;
  QWidget* _body = nullptr;
  LoadingWidget* _spinner = nullptr;
  QPointer<QWidget> _webview;
  bool _loaded = false;
  std::unique_ptr<BaseState> _base;
  std::unique_ptr<CancellableDelayed> _delayed;
  std::shared_ptr<VNEventSubscription> _subscription;
  QString _lastEventUrl;
  bool _subscribed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  friend void blacklistWebPage(BlacklistWebviewWidget& frame, const QString& tab);
};
