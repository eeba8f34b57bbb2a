#include "pexa_root_router.h"

#include <QtWidgets/QWidget>

#include "pexa_kit_router.h"
#include "pexa_router_delegate.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PexaRootRouter* PexaRootRouter::install(QWidget* window, PexaRouterDelegate* delegate) {
  if (window == nullptr || delegate == nullptr) {
    VnLogger::warning(u"[pexa_root_router] [install] no window or no delegate; nothing installed"_s);
    return nullptr;
  }
  return new PexaRootRouter(window->window(), delegate);
}

PexaRootRouter::PexaRootRouter(QWidget* window, PexaRouterDelegate* delegate)
    : QObject(delegate), _window(window), _delegate(delegate) {
  vn::kit::RootRouter::install(window, this);
  // A window that goes takes its property with it; the router has nothing left to serve.
  connect(window, &QObject::destroyed, this, [this] {
    _window.clear();
    deleteLater();
  });
}

PexaRootRouter::~PexaRootRouter() {
  // Only our own entry: a router installed on the window after this one stays.
  if (_window && vn::kit::RootRouter::of(_window) == this) vn::kit::RootRouter::install(_window, nullptr);
}

PexaRouterDelegate* PexaRootRouter::delegate() const { return _delegate; }

QWidget* PexaRootRouter::context() const { return _delegate ? _delegate->context() : nullptr; }

QCoro::Task<QVariant> PexaRootRouter::showDialog(vn::kit::DialogPageRequest request) {
  vn::kit::KitRouter::DialogOptions options;
  options.barrierColor = request.barrierColor;
  options.barrierDismissible = request.barrierDismissible;
  options.barrierTopInset = request.barrierTopInset;
  options.name = std::move(request.name);
  options.useLock = request.useLock;
  // Before the window's stacks are shown there is no context; the shared path logs and gives none.
  return PexaKitRouter::showRouterDialog(std::move(request.builder), context(), std::move(options));
}

void PexaRootRouter::pop(const QWidget* context, const QVariant& result, bool useLock) {
  PexaKitRouter::popNearest(context, result, useLock);
}
