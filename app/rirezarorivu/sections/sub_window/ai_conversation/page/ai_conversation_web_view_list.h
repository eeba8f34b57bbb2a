#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "ai_conversation_utils.h"

class AiConversationList;
class IWebviewPlatform;
class QVBoxLayout;
class ThemeWebProvider;
class WebViewController;
class WindowResizerStateMixin;
namespace vn::toolkit {
class Timer;
}

// What the assistant's page asks of other owners; tests replace single members.
struct AiConversationPageServices {
  // The main window's answer to a window message ({} when it fails).
  std::function<QCoro::Task<QCborMap>(QString method)> sendToMain;
  // The assistant's own chat back end of the server-side user configuration, none unless its
  // type is "openai".
  std::function<QCoro::Task<std::optional<AiChatConfig>>()> chatConfig;
  std::function<QCoro::Task<QString>(const QWidget* context, std::optional<AiChatConfig> config)> address;
  // This PC's task manager; false when it could not be started.
  std::function<bool()> launchTaskManager;

  static AiConversationPageServices& instance();
  static void reset();
};

// The assistant's conversation window: a 52-pixel title bar with the assistant's picture, name and
// "beta", and the client pages' "/ai.html#/assistant" page below it, signed in through its
// address. The page asks over "WebChannel" for device facts ("deviceInfo" {id}: answered with
// "deviceInfo" {"id","data"} only while the page is on the client pages' host) and for a task
// manager ("openTaskManager": "master_device" this PC's, "controlled_device" the remote one's);
// it is told "refreshGuidePage" {"theme"} once per change of the window's theme. The window's
// close and every page event holding "close" hide the window: the conversation keeps its state.
// "RefreshAiConversationModel" builds the address again and, when it changed, replaces the view
// 200 ms later.
class AiConversationWebViewList final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kCloseTargetId[] = u"AiConversationList";
  static constexpr int kReplaceDelayMs = 200;
  static constexpr QSize kMinimumSize{340, 500};

  explicit AiConversationWebViewList(AiConversationList* window, QWidget* parent = nullptr);
  ~AiConversationWebViewList() override;

  // The engine's sub-window roots of this kind use this page.
  static void install();

  IWebviewPlatform* webview() const { return _view; }
  std::shared_ptr<WebViewController> controller() const { return _controller; }
  const QString& currentAddress() const { return _currentAddress; }
  bool bodyHidden() const { return _hidden; }
  QWidget* titleBar() const { return _titleBar; }

  // The page posted this message from `from`.
  void onChannelMessage(const QJsonObject& message, const QUrl& from);
  // The window message "RefreshAiConversationModel".
  QCoro::Task<> refreshModel();
  // The window's device pixel ratio became `ratio`.
  void onDpiChanged(double ratio);
  // The window's theme as its web pages name it changed.
  void onThemeChanged();

 protected:
  // The window behind the bar and the page is this page's own: the dialog colour of the theme.
  void paintEvent(QPaintEvent* event) override;

 Q_SIGNALS:
  // A web view was made (the first one, or one replacing the old one).
  void viewReplaced();

 private:
  QCoro::Task<> start();
  QCoro::Task<QString> buildAddress();
  void load(const QString& address);
  void releaseView();
  QCoro::Task<> answerDeviceInfo(QJsonValue id);
  void openTaskManager(const QString& target);
  void hideWindow();

  QPointer<AiConversationList> _window;
  QWidget* _titleBar = nullptr;
  QVBoxLayout* _body = nullptr;
  IWebviewPlatform* _view = nullptr;
  std::shared_ptr<WebViewController> _controller;
  ThemeWebProvider* _theme = nullptr;
  std::optional<QString> _lastTheme;
  QString _currentAddress;
  bool _hidden = true;
  WindowResizerStateMixin* _resizer = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _replace;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
