#pragma once

#include "plugin_registrar.h"

#include <cstdint>
#include <memory>

class QObject;

namespace passless_bridge {

class FileTrust;

// The native side of the password-free sign-in plug-in: drives the outside login library through
// "no_password_login" and sends its answers on "no_password_login/events".
//
// Library: not loaded -> loaded (at registration, or at an "initialize" after a failed load) ->
// not loaded after "shutdown" or destruction. The five function pointers are all set or all empty.
// Calls, listen and cancel arrive on the engine's main thread; the library calls back on a thread
// of its own, and the event is handed to the main thread before the sink is touched.
class PasslessBridge final : public vn::toolkit::plugins::Plugin {
 public:
  static void RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar* registrar);

  explicit PasslessBridge(std::unique_ptr<FileTrust> trust);
  ~PasslessBridge() override;

  void HandleMethodCall(const QString& method, const QVariant& arguments,
                        std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result);

  bool LoadLibrary();
  void UnloadLibrary();
  bool isLoaded() const { return _library != nullptr; }

  void setEventSink(std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink);
  void clearEventSink();

  // The stream handler of "no_password_login/events".
  class AuthEventStreamHandler {
   public:
    explicit AuthEventStreamHandler(PasslessBridge* bridge) : _bridge(bridge) {}
    vn::toolkit::plugins::PluginStreamHandler handler() const;

   private:
    PasslessBridge* _bridge;
  };

 private:
  using InitializeFn = int32_t (*)(const char* config);
  using Callback = void (*)(int64_t requestId, const char* resultJson, void* userData);
  using RegisterCallbackFn = void (*)(Callback callback, void* userData);
  using PostEventAsyncFn = int64_t (*)(int32_t eventId, const char* payload);
  using FreeStringFn = void (*)(const char* text);
  using ShutdownFn = int32_t (*)();

  static void onLibraryCallback(int64_t requestId, const char* resultJson, void* userData);
  void deliverEvent(int64_t requestId, const QString& resultJson);
  void initialize(const QVariant& arguments, vn::toolkit::plugins::PluginMethodResult& result);
  void postEvent(const QVariant& arguments, vn::toolkit::plugins::PluginMethodResult& result);
  void shutdown(vn::toolkit::plugins::PluginMethodResult& result);

  std::unique_ptr<FileTrust> _trust;
  // Lives on the main thread; callbacks are queued to it, and destroying it drops queued ones.
  std::unique_ptr<QObject> _mainThread;
  void* _library = nullptr;
  uint64_t _token = 0;  // the callbacks' user data while the library is loaded
  InitializeFn _initialize = nullptr;
  RegisterCallbackFn _registerCallback = nullptr;
  PostEventAsyncFn _postEventAsync = nullptr;
  FreeStringFn _freeString = nullptr;
  ShutdownFn _shutdown = nullptr;
  std::unique_ptr<vn::toolkit::plugins::PluginEventSink> _eventSink;
};

}  // namespace passless_bridge
