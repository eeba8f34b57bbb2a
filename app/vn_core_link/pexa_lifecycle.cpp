#include "pexa_lifecycle.h"

#include <QtGui/QGuiApplication>

#include <utility>

PexaLifecycle::PexaLifecycle(Callback callback) : _callback(std::move(callback)) {
  _listener = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                               [this](Qt::ApplicationState state) {
                                 if (_callback) {
                                   _callback(stateOf(state));
                                 }
                               });
}

PexaLifecycle::~PexaLifecycle() { dispose(); }

void PexaLifecycle::dispose() {
  if (_listener) {
    QObject::disconnect(_listener);
    _listener = {};
  }
}

PexaLifecycleState PexaLifecycle::stateOf(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationSuspended:
      return PexaLifecycleState::paused;
    case Qt::ApplicationHidden:
      return PexaLifecycleState::hidden;
    case Qt::ApplicationInactive:
      return PexaLifecycleState::inactive;
    case Qt::ApplicationActive:
      return PexaLifecycleState::resumed;
  }
  return PexaLifecycleState::detached;
}
