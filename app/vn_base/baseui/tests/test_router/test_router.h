#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "kit/kit_route.h"
#include "kit/kit_router.h"

namespace vn::toolkit {
class Timer;
}

namespace vn::kit::test {

// A small router with the app router's push and pop contract, for the kit's tests and gallery:
// one stack of routes over a bottom page, each route's widget kept at the router's full size.
//   - push appends a route and resumes with the result of the pop that removes it (none when it
//     is removed without one); with isOpenLock it takes the open lock, and while the lock is
//     held such a push is ignored and resumes with none at once. The lock lasts 300 ms (time
//     seam).
//   - pop removes the top route unless only the bottom page is left, whatever the lock.
//   - a back request from a route (a barrier tap) is refused while the lock is held; otherwise it
//     pops and holds the lock 300 ms.
// Installs itself as the engine's KitRouter while it lives.
class TestRouter final : public QWidget, public KitRouter {
  Q_OBJECT

 public:
  static constexpr qint64 kOpenLockMs = 300;

  explicit TestRouter(QWidget* parent = nullptr);
  ~TestRouter() override;

  QCoro::Task<QVariant> push(std::unique_ptr<KitRoute> route, QString name, bool isOpenLock = false);
  void popTop(const QVariant& result = {});
  bool backRequest(const QVariant& result = {});

  QWidget* bottomPage() const { return _bottom; }
  // Names of the routes above the bottom page, bottom first.
  QStringList names() const;
  int routeCount() const;
  QWidget* topWidget() const;
  bool isOpenLocked() const { return _openLock; }
  // What the routes' didPush and didRemove calls looked like, in order ("push /dialog").
  const QStringList& events() const { return _events; }

  // KitRouter
  QCoro::Task<QVariant> showDialog(Builder builder, const QWidget* context, DialogOptions options) override;
  void pop(const QWidget* context, const QVariant& result = {}) override;
  void maybePopNavigator(const QWidget* context) override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Entry;
  void lock();

  QWidget* _bottom = nullptr;
  std::vector<std::unique_ptr<Entry>> _entries;
  bool _openLock = false;
  std::unique_ptr<vn::toolkit::Timer> _unlock;
  QStringList _events;

  Q_DISABLE_COPY_MOVE(TestRouter)
};

}  // namespace vn::kit::test
