#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class BaseState;
class ExternalAdvWeb;
class QLabel;

namespace vn::toolkit {
class Timer;
}

// What the owner of an outside network's ad holds: it closes the ad and, at the end, disposes
// its web page. Before a view attaches, and after dispose, it does nothing.
class ExternalAdvWebController final {
 public:
  void attach(ExternalAdvWeb* view);
  void detach(ExternalAdvWeb* view);
  void handleClose();
  void dispose();
  ExternalAdvWeb* view() const { return _view.data(); }

 private:
  QPointer<ExternalAdvWeb> _view;
};

// An outside ad network's ad: the client pages' "/baidu-adv.html" for the placement, in a web view,
// with a close bar shown a second after the start. The network's script runs in a page of the
// app's own host, so the page's bridge here hands on only "openUrl" (to an app route or an https
// link of the ad link hosts, like an ad's own click) and "writeLog"; every other message is dropped
// and logged, and nothing answers the page (no token, no account facts).
class ExternalAdvWeb final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kShowCloseAfterMs = 1000;
  static constexpr char16_t kPagePath[] = u"/baidu-adv.html";

  ExternalAdvWeb(QString placementId, std::shared_ptr<ExternalAdvWebController> controller,
                 std::function<void()> onClose, QWidget* parent = nullptr);
  ~ExternalAdvWeb() override;

  // The client pages' outside-ad page for the placement (before the common page parameters).
  static QString pageAddress(const QString& placementId);

  // A message of the page, from the page at `pageUrl`.
  void handleMessage(const QJsonObject& message, const QUrl& pageUrl);
  // Hides the page and runs the close action (once).
  void handleClose();
  // Disposes the page's web view; the view stays hidden.
  void disposePage();

  const QString& placementId() const { return _placementId; }
  // The address the view was given ("" until the common parameters are read).
  const QString& address() const { return _address; }
  bool isCloseShown() const { return _closeShown; }
  bool isPageShown() const { return _pageShown; }
  QWidget* closeBar() const { return _closeBar; }
  QWidget* webview() const { return _view.data(); }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createView(const QString& address);
  void layoutBar();

  QString _placementId;
  std::shared_ptr<ExternalAdvWebController> _controller;
  std::function<void()> _onClose;
  std::unique_ptr<BaseState> _base;
  std::unique_ptr<vn::toolkit::Timer> _showClose;
  QWidget* _closeBar = nullptr;
  QLabel* _closeLink = nullptr;
  QPointer<QWidget> _view;
  QString _address;
  bool _closeShown = false;
  bool _pageShown = true;
  bool _closed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
