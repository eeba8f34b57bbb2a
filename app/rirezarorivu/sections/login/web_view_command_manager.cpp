/*
 * Passes commands to registered web views and reports each outcome through a shared future. A
 * command for a visible, running view is executed at once; one for a hidden view waits in that
 * view's queue. A command for a suspended view is queued too, but also resumes the view, which
 * works off the queue and starts a timer that suspends the view again if it is still hidden.
 * States, queues and timers are kept in separate maps under the same view id, so a change to one
 * usually has to consider the others.
 */
#include "web_view_command_manager.h"

#include <exception>

#include "time_source.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInappWebLoginId = u"inapp_web_login"_s;

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// An exception_ptr gives no access to its text, so the exception is thrown again here and caught
// by type.
QString exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace

WebViewCommandManager& WebViewCommandManager::instance() {
  static WebViewCommandManager manager;
  return manager;
}

void WebViewCommandManager::registerWebView(const QString& id, std::weak_ptr<WebViewController> controller,
                                            bool visible) {
  // A new view counts as running, not suspended. Its controller is held weakly, so registering
  // does not keep it alive.
  _states.insert(id, WebViewStateInfo{std::move(controller), visible, false});
  _queues.insert(id, {});
  VnLogger::info(u"[WebViewCommandManager] Registered WebView: "_s + id);
}

void WebViewCommandManager::unregisterWebView(const QString& id) {
  _states.remove(id);
  // Commands still waiting end with the view.
  const QList<WebViewCommand> waiting = _queues.take(id);
  for (const WebViewCommand& command : waiting) {
    // The list is const and completing changes the command, so a copy is used. Its completer
    // shares its state with the future the caller holds, so the caller still sees the result.
    WebViewCommand copy = command;
    copy.completer.complete({false, u"WebView not registered: "_s + id});
  }
  cancelResumeTimer(id);
}

// An empty optional leaves its field as it is, and an unknown id is ignored. Setting isSuspended
// only records the state; the controller is not told.
void WebViewCommandManager::updateWebViewState(const QString& id,
                                               std::optional<std::weak_ptr<WebViewController>> controller,
                                               std::optional<bool> isVisible, std::optional<bool> isSuspended) {
  auto it = _states.find(id);
  if (it == _states.end()) return;
  if (controller) it->controller = *controller;
  if (isVisible) {
    it->isVisible = *isVisible;
    // A view that is now visible must not be suspended by the timer of an earlier resume.
    if (*isVisible) cancelResumeTimer(id);
  }
  if (isSuspended) it->isSuspended = *isSuspended;
  VnLogger::debug(u"[WebViewCommandManager] Updated WebView state: "_s + id + u", isVisible: "_s +
                  boolText(it->isVisible) + u", isSuspended: "_s + boolText(it->isSuspended));
  // A view that shows again gets what waited for it, in order.
  if (isVisible && *isVisible && !it->isSuspended && !_queues.value(id).isEmpty()) _processCommandQueue(id);
}

vn::kit::SharedFuture<WebViewCommandResult> WebViewCommandManager::loadUrl(const QString& url) {
  return submit(kInappWebLoginId, WebViewCommandType::loadUrl, url);
}

vn::kit::SharedFuture<WebViewCommandResult> WebViewCommandManager::executeCommand(const QString& script) {
  return submit(kInappWebLoginId, WebViewCommandType::javascript, script);
}

std::optional<WebViewStateInfo> WebViewCommandManager::state(const QString& id) const {
  const auto it = _states.find(id);
  if (it == _states.end()) return std::nullopt;
  return *it;
}

void WebViewCommandManager::resetForTest() {
  _states.clear();
  _queues.clear();
  _resumeTimers.clear();
}

vn::kit::SharedFuture<WebViewCommandResult> WebViewCommandManager::submit(const QString& id,
                                                                          WebViewCommandType type,
                                                                          const QString& data) {
  WebViewCommand command;
  // The submission time in milliseconds serves as the id, which appears in the log when the
  // command fails.
  command.id = QString::number(vn::toolkit::nowMs());
  command.type = type;
  command.data = data;
  // Taken before the command is copied into the queue or run. The copies share the completer's
  // state, so completing one of them settles this future.
  vn::kit::SharedFuture<WebViewCommandResult> result = command.completer;
  const auto it = _states.constFind(id);
  if (it == _states.constEnd()) {
    const QString error = u"WebView not registered: "_s + id;
    if (type == WebViewCommandType::loadUrl) VnLogger::error(u"[WebViewCommandManager] "_s + error);
    command.completer.complete({false, error});
    return result;
  }
  if (!it->isVisible || it->isSuspended) {
    const bool suspended = it->isSuspended;
    // Queued before the resume, so that the resume runs it after the commands already waiting:
    // with "three()" in the queue, a new "four()" runs second.
    _queues[id].append(command);
    if (suspended) _resumeWebView(id);
    return result;
  }
  _executeCommandDirectly(id, command);
  return result;
}

void WebViewCommandManager::_resumeWebView(const QString& id) {
  auto it = _states.find(id);
  if (it == _states.end()) return;
  // A new resume starts a full window of its own; the timer of an earlier one would cut it short.
  cancelResumeTimer(id);
  if (const auto controller = it->controller.lock()) controller->resume();
  // Cleared before the queue is worked off, so a command submitted meanwhile does not resume the
  // view a second time.
  it->isSuspended = false;
  _processCommandQueue(id);
  _resumeTimers.insert(id, vn::toolkit::singleShot(kResumeWindowMs, [this, id] {
    // The state is looked up again when the timer fires, since the view may have been unregistered
    // or shown since then.
    auto state = _states.find(id);
    if (state != _states.end() && !state->isVisible) {
      if (const auto controller = state->controller.lock()) controller->suspend();
      state->isSuspended = true;
    }
    // A timer may be destroyed from its own callback.
    _resumeTimers.remove(id);
  }));
}

void WebViewCommandManager::_processCommandQueue(const QString& id) {
  // The queue is looked up by id in each round and no reference is held, because running a command
  // may change the map. If the view is gone, the lookup gives an empty list and the loop ends.
  while (!_queues.value(id).isEmpty()) {
    const WebViewCommand command = _queues[id].takeFirst();
    _executeCommandDirectly(id, command);
  }
}

void WebViewCommandManager::_executeCommandDirectly(const QString& id, const WebViewCommand& command) {
  WebViewCommand copy = command;
  const auto it = _states.constFind(id);
  // The weak pointer is locked for the whole call, so the controller cannot be destroyed while it
  // handles the command.
  const std::shared_ptr<WebViewController> controller =
      it == _states.constEnd() ? nullptr : it->controller.lock();
  if (!controller) {
    VnLogger::error(u"[WebViewCommandManager] Controller not available for: "_s + id);
    copy.completer.complete({false, u"Controller not available"_s});
    return;
  }
  try {
    if (command.type == WebViewCommandType::loadUrl) {
      controller->loadUrl(command.data);
    } else {
      // Finished as soon as the view has the script.
      QCoro::Task<> run = controller->runJavascript(command.data);
      Q_UNUSED(run);
    }
  } catch (...) {
    const QString error = exceptionText(std::current_exception());
    VnLogger::error(u"[WebViewCommandManager] Command execution failed: "_s + command.id + u", error: "_s + error);
    // The error goes into this command's own result and does not leave the function, so the loop
    // over the queue continues with the next command.
    copy.completer.complete({false, error});
    return;
  }
  copy.completer.complete({true, std::nullopt});
}

void WebViewCommandManager::cancelResumeTimer(const QString& id) {
  // take() also removes the entry, so hasResumeTimer() is false afterwards. For an id without a
  // timer it returns a null pointer and nothing happens.
  if (auto timer = _resumeTimers.take(id)) timer->cancel();
}
