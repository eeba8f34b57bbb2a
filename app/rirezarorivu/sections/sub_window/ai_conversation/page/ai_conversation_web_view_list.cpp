#include "ai_conversation_web_view_list.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ai_conversation_list.h"
#include "app_localizations.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "asset_paths.h"
#include "custom_dialog_title_bar.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "little_z_module_config.h"
#include "provider_scope.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "sub_window_store.h"
#include "sub_window_will_close.h"
#include "task_manager.h"
#include "theme_web_provider.h"
#include "time_source.h"
#include "user_config_payload.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"
#include "window_resizer_state_mixin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kLog = u"[ai_conversation_web_view_list]";
constexpr auto kPicture = u"assets/images/littleZ.png";
constexpr QSize kPictureSize(23, 21);

// The "openai" chat back end of the assistant's module, none for any other type.
std::optional<AiChatConfig> chatConfigOf(const UserConfigPayload& payload) {
  for (const ConfigModule& module : payload.configurations) {
    const auto* config = dynamic_cast<const LittleZModuleConfig*>(&module.configData());
    if (config == nullptr || config->aichatType != u"openai"_s) continue;
    return AiChatConfig{config->openaiBaseUrl.value_or(QString()), config->openaiApiKey.value_or(QString()),
                        config->openaiModel.value_or(QString())};
  }
  return std::nullopt;
}

AiConversationPageServices defaultServices() {
  AiConversationPageServices services;
  services.sendToMain = [](QString method) -> QCoro::Task<QCborMap> {
    QCborMap answer;
    try {
      const QCborValue value = co_await AppWindowManager::share().sendMessageToMain(method);
      answer = value.toMap();
    } catch (const std::exception& error) {
      VnLogger::error(QString::fromUtf16(kLog) + u" [sendToMain] "_s + method + u" failed"_s, error);
    }
    co_return answer;
  };
  services.chatConfig = []() -> QCoro::Task<std::optional<AiChatConfig>> {
    std::optional<UserConfigPayload> payload;
    const QList<ModuleName> modules{ModuleName::littlez};
    try {
      payload = co_await SubWindowStore::share().getUserConfig(modules);
    } catch (const std::exception& error) {
      VnLogger::error(QString::fromUtf16(kLog) + u" [chatConfig] getUserConfig failed"_s, error);
    }
    std::optional<AiChatConfig> chat;
    if (payload) chat = chatConfigOf(*payload);
    co_return chat;
  };
  services.address = [](const QWidget* context, std::optional<AiChatConfig> config) -> QCoro::Task<QString> {
    QString address = co_await AiConversationUtils::urlHandler(context, std::move(config));
    co_return address;
  };
  services.launchTaskManager = [] {
    const vn::platform::TaskManagerCommand command = vn::platform::taskManagerCommand();
    if (command.program.isEmpty() || !QProcess::startDetached(command.program, command.arguments)) {
      VnLogger::warning(QString::fromUtf16(kLog) + u" [launchTaskManager] the task manager did not start"_s);
      return false;
    }
    return true;
  };
  return services;
}

QLabel* titleText(const QString& text, double size, int weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = vn::kit::font(parent, size);
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  return label;
}

}  // namespace

AiConversationPageServices& AiConversationPageServices::instance() {
  static AiConversationPageServices services = defaultServices();
  return services;
}

void AiConversationPageServices::reset() { instance() = defaultServices(); }

void AiConversationWebViewList::install() {
  AiConversationList::setPageFactory([](AiConversationList* window) -> QWidget* {
    return new AiConversationWebViewList(window, window);
  });
}

AiConversationWebViewList::AiConversationWebViewList(AiConversationList* window, QWidget* parent)
    : QWidget(parent), _window(window) {
  setObjectName(u"aiConversationWebViewList"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* picture = new QLabel(title);
  picture->setObjectName(u"littleZPicture"_s);
  picture->setFixedSize(kPictureSize);
  picture->setScaledContents(true);
  picture->setPixmap(QPixmap(vn::platform::assetPath(QString::fromUtf16(kPicture))));
  row->addWidget(picture);
  row->addWidget(titleText(l10n().littleZAIAssistant(), 16, 500, title));
  row->addWidget(titleText(u"beta"_s, 12, 400, title));
  row->addStretch(1);
  const qint64 windowId =
      window != nullptr && window->windowController() != nullptr ? window->windowController()->windowId() : 0;
  _titleBar = new CustomDialogTitleBar({.title = title, .windowId = windowId}, this);
  column->addWidget(_titleBar);

  auto* content = new QWidget;
  _body = new QVBoxLayout(content);
  _body->setContentsMargins(0, 0, 0, 0);
  // The window's close hides it: the conversation and its page stay for the next opening.
  column->addWidget(new SubWindowWillClose(content, [this, alive = std::weak_ptr<bool>(_alive)] {
    if (!alive.expired()) hideWindow();
  }, QString::fromUtf16(kCloseTargetId), this), 1);

  _theme = ProviderScope::maybeRead<ThemeWebProvider>();
  if (_theme != nullptr) {
    _lastTheme = _theme->themeModeName();
    connect(_theme, &ThemeWebProvider::changed, this, &AiConversationWebViewList::onThemeChanged);
  }
  _resizer = new WindowResizerStateMixin(this, {.onDpiChanged = [this](double ratio) { onDpiChanged(ratio); }});
  const std::weak_ptr<bool> alive = _alive;
  AppSubWindowsListenerManager::share().addMethodListener(
      u"RefreshAiConversationModel"_s, [this, alive](QCborMap) -> QCoro::Task<QCborValue> {
        if (!alive.expired()) co_await refreshModel();
        co_return QCborValue();
      });
  start();
}

AiConversationWebViewList::~AiConversationWebViewList() {
  _alive.reset();
  AppSubWindowsListenerManager::share().removeMethodListener(u"RefreshAiConversationModel"_s);
  _replace.reset();
  releaseView();
}

QCoro::Task<> AiConversationWebViewList::start() {
  const std::weak_ptr<bool> alive = _alive;
  if (_window && _window->windowController() != nullptr) {
    vn::toolkit::WindowController controller = *_window->windowController();
    const QString title = l10n().aiChat();
    try {
      co_await controller.setTitle(title);
    } catch (const std::exception& error) {
      VnLogger::error(QString::fromUtf16(kLog) + u" [start] setTitle failed"_s, error);
    }
  }
  if (alive.expired()) co_return;
  const QString address = co_await buildAddress();
  if (alive.expired() || address.isEmpty()) co_return;
  load(address);
}

QCoro::Task<QString> AiConversationWebViewList::buildAddress() {
  const std::weak_ptr<bool> alive = _alive;
  AiConversationPageServices& services = AiConversationPageServices::instance();
  std::optional<AiChatConfig> config = co_await services.chatConfig();
  if (alive.expired()) co_return QString();
  QString address;
  try {
    address = co_await services.address(this, std::move(config));
  } catch (const std::exception& error) {
    VnLogger::error(QString::fromUtf16(kLog) + u" [buildAddress] failed"_s, error);
  }
  if (alive.expired()) co_return QString();
  co_return address;
}

void AiConversationWebViewList::load(const QString& address) {
  _currentAddress = address;
  _hidden = false;
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl& from) {
    if (!alive.expired()) onChannelMessage(message, from);
  })};
  named.onControllerCreated = [this, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (!alive.expired()) _controller = std::move(controller);
  };
  named.shouldOpenInDefaultBrowser = [](const QString& url) { return url.contains(u"target=_blank"_s); };
  named.hasInputField = 1;
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address, std::move(named)));
  _view->setObjectName(u"aiConversationWebview"_s);
  _controller = _view->getController();
  _body->addWidget(_view);
  Q_EMIT viewReplaced();
}

void AiConversationWebViewList::releaseView() {
  if (_view == nullptr) return;
  _view->webview_dispose();
  _view->hide();
  _view->deleteLater();
  _view = nullptr;
  _controller.reset();
}

void AiConversationWebViewList::onChannelMessage(const QJsonObject& message, const QUrl& from) {
  const QString event = message.value(u"event"_s).toString();
  const QJsonValue data = message.value(u"data"_s);
  if (event == u"deviceInfo"_s) {
    // The request's id is its data: none (or an empty one) asks nothing.
    const QJsonValue id = data.isObject() ? data.toObject().value(u"id"_s) : data;
    if (id.isUndefined() || id.isNull() || (id.isString() && id.toString().isEmpty())) return;
    // The answer holds this PC's and the session's device facts: only the client pages get it.
    if (WebPageHosts::originOf(from) != WebPageHosts::clientWebOrigin()) {
      VnLogger::warning(QString::fromUtf16(kLog) + u" [deviceInfo] ignored from "_s + WebPageHosts::originOf(from));
      return;
    }
    answerDeviceInfo(id);
    return;
  }
  if (event == u"openTaskManager"_s) {
    openTaskManager(data.isObject() ? data.toObject().value(u"targetDevice"_s).toString() : data.toString());
    return;
  }
  const QPointer<AiConversationWebViewList> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, u"ai_conversation"_s,
      [self] {
        if (self) self->hideWindow();
      },
      [self, message](const QString&) {
        if (self) webChannelEventHandler(message, self->_controller, self.data());
      });
}

QCoro::Task<> AiConversationWebViewList::answerDeviceInfo(QJsonValue id) {
  const std::weak_ptr<bool> alive = _alive;
  const QString method = u"GetRemoteDeviceInfo"_s;
  const QCborMap answer = co_await AiConversationPageServices::instance().sendToMain(method);
  if (alive.expired() || !_controller) co_return;
  const QJsonObject reply{{u"id"_s, id}, {u"data"_s, answer.toJsonObject()}};
  WebViewUtils::sendJsEvent(_controller, u"deviceInfo"_s,
                            QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
}

void AiConversationWebViewList::openTaskManager(const QString& target) {
  if (target == u"master_device"_s) {
    AiConversationPageServices::instance().launchTaskManager();
  } else if (target == u"controlled_device"_s) {
    [](QString method) -> QCoro::Task<> {
      co_await AiConversationPageServices::instance().sendToMain(method);
    }(u"LaunchRemoteTaskManager"_s);
  }
}

void AiConversationWebViewList::onThemeChanged() {
  if (_theme == nullptr) return;
  const std::optional<QString> theme = _theme->themeModeName();
  if (theme == _lastTheme) return;
  _lastTheme = theme;
  if (!_controller) return;
  const QJsonObject value{{u"theme"_s, theme.value_or(u"light"_s)}};
  WebViewUtils::sendJsEvent(_controller, u"refreshGuidePage"_s,
                            QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
}

QCoro::Task<> AiConversationWebViewList::refreshModel() {
  const std::weak_ptr<bool> alive = _alive;
  const QString address = co_await buildAddress();
  if (alive.expired() || address.isEmpty() || address == _currentAddress) co_return;
  releaseView();
  _hidden = true;
  _replace = vn::toolkit::singleShot(kReplaceDelayMs, [this, alive, address] {
    if (!alive.expired()) load(address);
  });
}

void AiConversationWebViewList::paintEvent(QPaintEvent*) {
  // The sub-window paints nothing of its own, so without this the bar and the space of a page
  // still loading show the bare window: black in either theme.
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}

void AiConversationWebViewList::onDpiChanged(double ratio) {
  if (!_window || _window->windowController() == nullptr) return;
  [](vn::toolkit::WindowController controller, double width, double height) -> QCoro::Task<> {
    try {
      co_await controller.setMinSize(width, height);
    } catch (const std::exception& error) {
      VnLogger::error(u"[ai_conversation_web_view_list] [onDpiChanged] setMinSize failed"_s, error);
    }
  }(*_window->windowController(), kMinimumSize.width() * ratio, kMinimumSize.height() * ratio);
}

void AiConversationWebViewList::hideWindow() {
  if (!_window || _window->windowController() == nullptr) return;
  [](vn::toolkit::WindowController controller) -> QCoro::Task<> {
    try {
      co_await controller.hideAtOnce();
    } catch (const std::exception& error) {
      VnLogger::error(u"[ai_conversation_web_view_list] [hideWindow] failed"_s, error);
    }
  }(*_window->windowController());
}
