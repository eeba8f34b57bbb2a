#include "ai_conversation_web_view_list.h"

#include <QtCore/QJsonDocument>
#include <QtWidgets/QVBoxLayout>

#include "ai_conversation_list.h"
#include "app_window_manager.h"
#include "install_settings.h"
#include "rire_dedodir_webview.h"
#include "sub_window_will_close.h"
#include "vn_logger.h"
#include "vn_unknown_page.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kLog = u"[ai_conversation_web_view_list]";

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.isValid() && b.isValid() && a.scheme() == b.scheme() &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

}  // namespace

QUrl AiConversationWebViewList::pageUrl() {
  return QUrl(vn::platform::installSetting(u"ai_conversation"_s, u"page"_s));
}

void AiConversationWebViewList::install() {
  AiConversationList::setPageFactory([](AiConversationList* window) -> QWidget* {
    return new AiConversationWebViewList(window, window);
  });
}

AiConversationWebViewList::AiConversationWebViewList(AiConversationList* window, QWidget* parent)
    : QWidget(parent), _window(window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QUrl page = pageUrl();
  QWidget* content = nullptr;
  if (!page.isValid() || page.isEmpty()) {
    VnLogger::warning(QString::fromUtf16(kLog) + u" [build] no conversation page configured"_s);
    content = new VNUnknownPage(this);
  } else {
    const std::weak_ptr<bool> alive = _alive;
    WebviewOptionUtils::Named named;
    named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl& from) {
      if (!alive.expired()) onChannelMessage(message, from);
    })};
    named.onControllerCreated = [this, alive](std::shared_ptr<WebViewController> controller) {
      if (!alive.expired()) _controller = std::move(controller);
    };
    WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, page.toString(), std::move(named));
    _view = RireDedodir::createWebview(std::move(option));
    _view->setObjectName(u"aiConversationWebview"_s);
    _controller = _view->getController();
    content = _view;
  }
  // The window's close hides it: the conversation and its page stay for the next opening.
  layout->addWidget(new SubWindowWillClose(content, [this, alive = std::weak_ptr<bool>(_alive)] {
    if (!alive.expired()) hideWindow();
  }, QString::fromUtf16(kCloseTargetId), this));
}

AiConversationWebViewList::~AiConversationWebViewList() { _alive.reset(); }

void AiConversationWebViewList::onChannelMessage(const QJsonObject& message, const QUrl& from) {
  const QString event = message.value(u"event"_s).toString();
  // The answers hold this computer's processes and network: only the configured page gets them.
  if (!sameOrigin(from, pageUrl())) {
    VnLogger::warning(QString::fromUtf16(kLog) + u" [onChannelMessage] ignored "_s + event + u" from "_s +
                      from.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
    return;
  }
  if (event == u"GetRemoteDeviceInfo"_s || event == u"LaunchRemoteTaskManager"_s) {
    answerPage(event, message.value(u"data"_s).toObject().value(u"requestId"_s));
  } else if (event.contains(u"close"_s, Qt::CaseInsensitive)) {
    hideWindow();
  }
}

QCoro::Task<> AiConversationWebViewList::answerPage(QString event, QJsonValue requestId) {
  const std::weak_ptr<bool> alive = _alive;
  QJsonValue data = QJsonObject();
  try {
    const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(event);
    data = answer.isMap() ? QJsonValue(answer.toMap().toJsonObject()) : QJsonValue(QJsonObject());
  } catch (const std::exception& error) {
    VnLogger::error(QString::fromUtf16(kLog) + u" [answerPage] "_s + event + u" failed"_s, error);
  }
  if (alive.expired() || !_controller) co_return;
  const QJsonObject detail{{u"event"_s, event}, {u"requestId"_s, requestId}, {u"data"_s, data}};
  const QString script = u"window.dispatchEvent(new CustomEvent('"_s + QString::fromUtf16(kAnswerEvent) + u"', {detail: "_s +
                         QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact)) + u"}));"_s;
  co_await _controller->runJavascript(script);
}

void AiConversationWebViewList::hideWindow() {
  if (!_window || !_window->windowController()) return;
  [](vn::toolkit::WindowController controller) -> QCoro::Task<> {
    try {
      co_await controller.hideAtOnce();
    } catch (const std::exception& error) {
      VnLogger::error(u"[ai_conversation_web_view_list] [hideWindow] failed"_s, error);
    }
  }(*_window->windowController());
}
