#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "route/root_router.h"

class PexaRouterDelegate;
class QWidget;

// One window's root delegate as the UI kit's root router: the kit's components that work on the
// window as a whole (the time picker's popup, the feature guide's dialog) reach the stacks of that
// window through it. It lives as long as both the delegate and the window do, and takes itself
// off the window when either goes, so RootRouter::of never hands out a router that is gone.
class PexaRootRouter final : public QObject, public vn::kit::RootRouter {
  Q_OBJECT

 public:
  // Makes a router over `delegate` the root router of `window`'s window, replacing one installed
  // there before. Owned by the delegate; none when either is missing.
  static PexaRootRouter* install(QWidget* window, PexaRouterDelegate* delegate);

  ~PexaRootRouter() override;

  PexaRouterDelegate* delegate() const;

  // vn::kit::RootRouter
  QWidget* context() const override;
  QCoro::Task<QVariant> showDialog(vn::kit::DialogPageRequest request) override;
  void pop(const QWidget* context, const QVariant& result = {}, bool useLock = false) override;

 private:
  PexaRootRouter(QWidget* window, PexaRouterDelegate* delegate);

  QPointer<QWidget> _window;
  QPointer<PexaRouterDelegate> _delegate;

  Q_DISABLE_COPY_MOVE(PexaRootRouter)
};
