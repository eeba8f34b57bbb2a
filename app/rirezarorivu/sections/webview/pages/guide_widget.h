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

namespace vn::toolkit {
class Timer;
}

// The first-install guide: the client pages' "/introduction.html#/guide" laid over the main
// window. The page loads unseen; only its "success" shows it, as a 600 by 525 dialog over a
// barrier that takes every tap and closes nothing. A page that has not said "success" within
// 10 s is dropped unseen. The page closes the guide with any event naming "close" (once).
class GuideWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 525;
  static constexpr int kRadius = 8;
  static constexpr qint64 kLoadTimeoutMs = 10000;
  static constexpr char16_t kGuidePath[] = u"/introduction.html#/guide";

  // `isInstallGuide`: the timeout is counted by the analytics as a failed load.
  GuideWidget(QString url, QString title, int height, int width, bool dialogMode, bool isInstallGuide,
              std::function<void()> onClose, QWidget* parent = nullptr);
  ~GuideWidget() override;

  // The guide's address with the theme and language of `context`.
  static QString guideUrl(const QWidget* context);
  // The account's token as "token" (inside the fragment's query when there is one); none
  // without a token.
  static QCoro::Task<RequestContext> guideServiceStateInterceptor(QString url, QHash<QString, QString> headers);
  // Lays the guide over the window of `context`; it removes itself when it closes.
  static void openDialogWhenLoaded(const QString& url, QWidget* context, bool isInstallGuide);
  // The install-guide step of GuideHelper::installGuide: opens the guide when it is due (and the
  // sign-in page has had its first turn). True when it opened it.
  static QCoro::Task<bool> checkNeedShowLoginGuide(QWidget* context);
  // Gives GuideHelper its install-guide step and the beta invitation's watch, which also runs
  // when the first-install guide closes.
  static void installSteps(std::function<void()> checkBetaInvite = {});
  // The guide laid over a window now (none when none).
  static GuideWidget* openGuide();

  void handleMessage(const QJsonObject& message);
  bool isLoading() const { return _loading; }
  bool isGuideVisible() const { return _visible; }
  bool isClosed() const { return _closed; }
  QWidget* card() const { return _card; }
  QWidget* webview() const { return _view; }
  const QString& address() const { return _url; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setGuideVisible(bool visible);
  void close();
  void layoutCard();

  QString _url;
  bool _dialogMode;
  bool _isInstallGuide;
  std::function<void()> _onClose;
  std::unique_ptr<BaseState> _base;
  std::unique_ptr<vn::toolkit::Timer> _timeout;
  QWidget* _card = nullptr;
  QPointer<QWidget> _view;
  bool _closed = false;
  bool _loading = true;
  bool _visible = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
