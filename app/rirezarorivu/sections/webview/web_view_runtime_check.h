#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>

#include "kit/kit_future.h"
#include "web/web_view_initializer.h"
#include "webview_option.h"

class IVNRPCMsgListener;

// The engine's check that a web view can be made: a hidden probe view (the process's first web
// view, so its environment call carries the user's proxy and switches developer tools off); when
// it fails, the runtime file is looked for, and a missing one is downloaded by the local service
// (tried twice) before one more probe. Everybody waiting during one check gets its outcome.
//
// States: none -> checking -> success (final) or failed (no service, both downloads failed, the
// re-probe failed); the next initialize() after a failure starts over.
class WebViewRuntimeCheck final : public WebViewInitializer {
 public:
  enum class State { none, checking, success, failed };

  struct Services {
    // Makes the probe from `option` and answers whether its view came up.
    std::function<QCoro::Task<bool>(std::shared_ptr<WebViewOption> option)> probe;
    // The runtime file beside the program.
    std::function<bool()> checkNodeExist;
    std::function<bool()> isServiceConnected;
    // Asks the local service for the runtime file; its answer comes as service message 1099.
    std::function<void()> downloadRuntime;
    // VNRcConfig.certificateVerify.
    std::function<bool()> certificateVerify;
    // The probe's proxy from the network settings.
    std::function<QCoro::Task<>(std::shared_ptr<WebViewOption> option)> applyProxy;
  };

  static Services defaultServices();

  explicit WebViewRuntimeCheck(Services services = defaultServices());
  ~WebViewRuntimeCheck() override;

  // Installs the engine's check and has it hear the local service's messages.
  static std::shared_ptr<WebViewRuntimeCheck> installForEngine();
  // Runs the installed check without waiting for it.
  static void checkDetached();
  // The first web view of the process is starting: the installed check runs (without waiting
  // for it) unless it has already run or is running. The check loads the engine, so it waits
  // for the first view instead of running at start.
  static void checkOnFirstView();

  QCoro::Task<> initialize() override;
  // Ends when a running check ends (at once when none runs).
  QCoro::Task<> waitIfChecking();
  // A local service message; only a download result (1099) of the runtime file (kind 0) counts.
  void callbackVNRPCMsgNotify(int id, const QVariantList& list);

  State state() const { return _state; }
  int downloadCount() const { return _downloadCount; }

 private:
  QCoro::Task<> check();
  QCoro::Task<> reprobe();
  QCoro::Task<bool> runProbe();
  void startDownload();
  void completeAll();
  void failAll(const QString& message);

  Services _services;
  State _state = State::none;
  QList<vn::kit::SharedFuture<bool>> _waiters;
  int _downloadCount = 0;
  std::shared_ptr<IVNRPCMsgListener> _listener;
};
