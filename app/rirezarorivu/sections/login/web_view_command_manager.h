#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <optional>

#include "kit/kit_future.h"

class WebViewController;

namespace vn::toolkit {
class Timer;
}

enum class WebViewCommandType { javascript, loadUrl };

struct WebViewCommandResult {
  bool success = false;
  std::optional<QString> error;
};

struct WebViewCommand {
  QString id;
  WebViewCommandType type = WebViewCommandType::javascript;
  QString data;
  bool showAfterExecution = false;
  // Settled exactly once, when the command ends.
  vn::kit::SharedFuture<WebViewCommandResult> completer;
  // Carried with the command; nothing enforces it here.
  std::chrono::milliseconds timeout{10000};
};

struct WebViewStateInfo {
  std::weak_ptr<WebViewController> controller;
  bool isVisible = false;
  bool isSuspended = false;
};

// Sends a registered web page's view a command (load an address, run a script) without holding
// the page's controller. A visible, running view gets it at once; a hidden or suspended one has
// it queued, and a suspended one is resumed for ten seconds to work off its queue. A queue is
// also worked off when its view becomes visible. One per engine, UI thread only.
class WebViewCommandManager final {
 public:
  static constexpr qint64 kResumeWindowMs = 10000;
  static WebViewCommandManager& instance();

  void registerWebView(const QString& id, std::weak_ptr<WebViewController> controller, bool visible);
  void unregisterWebView(const QString& id);
  // Unknown ids are ignored.
  void updateWebViewState(const QString& id, std::optional<std::weak_ptr<WebViewController>> controller,
                          std::optional<bool> isVisible = std::nullopt,
                          std::optional<bool> isSuspended = std::nullopt);

  // For the web sign-in page ("inapp_web_login"); the result may be ignored.
  vn::kit::SharedFuture<WebViewCommandResult> loadUrl(const QString& url);
  vn::kit::SharedFuture<WebViewCommandResult> executeCommand(const QString& script);

  bool isRegistered(const QString& id) const { return _states.contains(id); }
  std::optional<WebViewStateInfo> state(const QString& id) const;
  int queuedCount(const QString& id) const { return int(_queues.value(id).size()); }
  bool hasResumeTimer(const QString& id) const { return _resumeTimers.contains(id); }
  // Forgets every view (tests).
  void resetForTest();

 private:
  WebViewCommandManager() = default;
  vn::kit::SharedFuture<WebViewCommandResult> submit(const QString& id, WebViewCommandType type,
                                                     const QString& data);
  void _resumeWebView(const QString& id);
  void _processCommandQueue(const QString& id);
  void _executeCommandDirectly(const QString& id, const WebViewCommand& command);
  void cancelResumeTimer(const QString& id);

  QHash<QString, QList<WebViewCommand>> _queues;
  QHash<QString, WebViewStateInfo> _states;
  QHash<QString, std::shared_ptr<vn::toolkit::Timer>> _resumeTimers;
};
