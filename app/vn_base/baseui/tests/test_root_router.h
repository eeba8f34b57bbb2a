#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "kit/kit_future.h"
#include "route/root_router.h"

namespace vn::toolkit {
class Timer;
}

namespace vn::kit::test {

// A root router with the window framework's push-and-pop contract (route/root_router.h), for
// tests of components that push dialogs or place popups over the pages. It fills `window` with
// a navigator whose first page is the test's content; dialog pages stack above it, each a barrier
// with its card centred. The open lock runs on the time seam.
class TestRootRouter final : public RootRouter {
 public:
  explicit TestRootRouter(QWidget* window);
  ~TestRootRouter() override;

  // The first page: put the component under test here.
  QWidget* content() const { return _content; }
  // The names of the pages above the first, bottom first.
  QStringList dialogNames() const;
  // The top dialog page's barrier and its card; none without dialogs.
  QWidget* topBarrier() const;
  QWidget* topCard() const;
  bool lockHeld() const { return _lock != nullptr; }

  // RootRouter
  QWidget* context() const override { return _navigator; }
  QCoro::Task<QVariant> showDialog(DialogPageRequest request) override;
  void pop(const QWidget* context, const QVariant& result = {}, bool useLock = false) override;

 private:
  struct Page;
  class Barrier;

  void takeLock();
  // A press on the barrier: the navigator's own pop.
  void barrierPressed(Page* page);
  void removeTop(const QVariant& result);

  QPointer<QWidget> _window;
  QWidget* _navigator = nullptr;
  QWidget* _content = nullptr;
  std::vector<std::unique_ptr<Page>> _pages;
  std::unique_ptr<vn::toolkit::Timer> _lock;
};

}  // namespace vn::kit::test
