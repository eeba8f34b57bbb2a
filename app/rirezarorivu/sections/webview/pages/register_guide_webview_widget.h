#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class BaseState;
class CancellableDelayed;

// The invitation to register or sign in, shown after somebody controlled this PC while nobody is
// signed in: the client pages' "/activity.html#/register-guide" alone in a 600 by 360 modal
// dialog. The page's sign-in button opens the sign-in page; "do not remind me" silences the
// invitation (base/noprompt_guide_login and the present seconds); Escape closes it. A theme or
// language change loads the page again with the new values.
class RegisterGuideWebviewWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 360;
  static constexpr int kRadius = 8;
  static constexpr char16_t kPagePath[] = u"/activity.html#/register-guide";

  explicit RegisterGuideWebviewWidget(std::function<void()> onClose = {}, QWidget* parent = nullptr);
  ~RegisterGuideWebviewWidget() override;

  // The registration guide manager's way of opening it: over `root`, `onClosed` once it closed.
  static void openGuide(QWidget* root, std::function<void()> onClosed);
  // The dialog open now (none when closed).
  static RegisterGuideWebviewWidget* openDialog();
  // The page's address for the theme ("dark" or "light").
  static QString pageUrl(const QString& theme);

  void handleMessage(const QJsonObject& message);
  QWidget* webview() const { return _view; }
  const QString& address() const { return _address; }
  // Web views made so far (a theme or language change makes a new one).
  int builds() const { return _builds; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void initWebview();
  QString themeValue() const;
  void closeWindow();

  std::function<void()> _onClose;
  std::unique_ptr<BaseState> _base;
  std::unique_ptr<CancellableDelayed> _delayed;
  QPointer<QWidget> _view;
  QString _address;
  QString _theme;
  int _builds = 0;
  bool _closed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
