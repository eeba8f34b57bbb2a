#pragma once

#include <QtCore/QObject>

#include <functional>

enum class PexaLifecycleState { detached = 0, resumed = 1, inactive = 2, hidden = 3, paused = 4 };

// Turns the application's state changes into the app's lifecycle states.
class PexaLifecycle final {
 public:
  using Callback = std::function<void(PexaLifecycleState state)>;

  explicit PexaLifecycle(Callback callback);
  ~PexaLifecycle();
  PexaLifecycle(const PexaLifecycle&) = delete;
  PexaLifecycle& operator=(const PexaLifecycle&) = delete;

  void dispose();
  static PexaLifecycleState stateOf(Qt::ApplicationState state);

 private:
  Callback _callback;
  QMetaObject::Connection _listener;
};
