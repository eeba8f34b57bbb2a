#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// The user's own chat back end, from the assistant module of the server-side user configuration
// when its chat type is "openai".
struct AiChatConfig {
  QString baseurl;
  QString apikey;
  QString model;
};

// Where the assistant page's facts come from. The default asks the owners (the account's token
// helpers and the main window); tests install their own.
class AiConversationUrlSources {
 public:
  virtual ~AiConversationUrlSources() = default;
  virtual QCoro::Task<QString> accessToken();
  virtual QCoro::Task<QString> refreshedToken();
  virtual QCoro::Task<QString> clientId();
  virtual QCoro::Task<QString> userId();
  virtual QString language();

  // Not owned; nullptr restores the default.
  static void install(AiConversationUrlSources* sources);
  static AiConversationUrlSources& current();
};

class AiConversationUtils final {
 public:
  AiConversationUtils() = delete;

  // "https://" + the client web host + "/ai.html#/assistant?userid=…&lang=…&theme=…&clientData=…"
  // (the parameters travel inside the fragment). The client data pack {"clientid", "token",
  // "aichat"}; a token that expires within 30 s is refreshed first.
  static QCoro::Task<QString> urlHandler(const QWidget* context, std::optional<AiChatConfig> chatConfig = std::nullopt);

  // The host of the client web pages: the installation setting [client_web] host.
  static QString clientWebHost();
};
