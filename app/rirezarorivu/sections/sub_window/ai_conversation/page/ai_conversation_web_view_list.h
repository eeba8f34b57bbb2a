#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AiConversationList;
class IWebviewPlatform;
class WebViewController;

// STAND-IN VALUE: the DOM event the assistant page listens on for the main window's answers. The
// page belongs to the assistant's web site, whose event name we were not given; this one is ours
// and the test page of the stand-in back end uses it. Listed in the README.
inline constexpr char16_t kAnswerEvent[] = u"vnAiConversationAnswer";

// The assistant's conversation page in its window. The view is made once and kept; the window's
// close only hides the window ("AiConversationList" close interceptor). The page asks over
// "WebChannel" with {"event": "GetRemoteDeviceInfo" | "LaunchRemoteTaskManager", "data":
// {"requestId": ...}}; the main window's answer comes back as the page event
// "vnAiConversationAnswer" with detail {"event", "requestId", "data"}. An event whose name holds
// "close" hides the window at once. Pages of another origin than the configured one get no answer.
class AiConversationWebViewList final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kCloseTargetId[] = u"AiConversationList";

  explicit AiConversationWebViewList(AiConversationList* window, QWidget* parent = nullptr);
  ~AiConversationWebViewList() override;

  // install-settings [ai_conversation] page.
  static QUrl pageUrl();
  IWebviewPlatform* webview() const { return _view; }
  // The engine's sub-window roots of this kind use this page.
  static void install();

 private:
  void onChannelMessage(const QJsonObject& message, const QUrl& from);
  QCoro::Task<> answerPage(QString event, QJsonValue requestId);
  void hideWindow();

  QPointer<AiConversationList> _window;
  IWebviewPlatform* _view = nullptr;  // a child of this page
  std::shared_ptr<WebViewController> _controller;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
