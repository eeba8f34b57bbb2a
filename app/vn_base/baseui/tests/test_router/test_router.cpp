#include "test_router.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <coroutine>

#include "dialog/dialog_route.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::kit::test {

namespace {

// One page's result, completed once; the waiter resumes from the event loop afterwards.
struct PageResult {
  bool done = false;
  QVariant value;
  std::coroutine_handle<> waiter;

  void complete(const QVariant& result) {
    if (done) return;
    done = true;
    value = result;
    if (waiter) {
      const std::coroutine_handle<> resume = std::exchange(waiter, {});
      QTimer::singleShot(0, [resume] { resume.resume(); });
    }
  }
};

struct ResultAwaiter {
  std::shared_ptr<PageResult> state;
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
  QVariant await_resume() const { return state->value; }
};

// GCC 12 destroys temporaries of a co_await expression twice, so the awaiter is a local.
QCoro::Task<QVariant> awaitResult(std::shared_ptr<PageResult> state) {
  ResultAwaiter awaiter{std::move(state)};
  co_return co_await awaiter;
}

QCoro::Task<QVariant> noResult() { co_return QVariant(); }

}  // namespace

struct TestRouter::Entry {
  QString name;
  std::unique_ptr<KitRoute> route;
  QPointer<QWidget> widget;
  std::shared_ptr<PageResult> result = std::make_shared<PageResult>();
};

TestRouter::TestRouter(QWidget* parent) : QWidget(parent) {
  _bottom = new QWidget(this);
  KitRouter::install(this);
}

TestRouter::~TestRouter() {
  if (KitRouter::instance() == this) KitRouter::install(nullptr);
  for (auto& entry : _entries) entry->result->complete({});
}

QCoro::Task<QVariant> TestRouter::push(std::unique_ptr<KitRoute> route, QString name, bool isOpenLock) {
  if (isOpenLock && _openLock) return noResult();
  if (isOpenLock) lock();
  auto entry = std::make_unique<Entry>();
  entry->name = std::move(name);
  entry->route = std::move(route);
  Entry* raw = entry.get();
  raw->route->setPopRequest([this](const QVariant& result) { backRequest(result); });
  _entries.push_back(std::move(entry));
  raw->widget = raw->route->createWidget(this);
  if (raw->widget) {
    raw->widget->setGeometry(rect());
    raw->widget->show();
    raw->widget->raise();
  }
  // Routes below an opaque one are hidden, as a navigator does.
  for (size_t i = 0; i + 1 < _entries.size(); ++i) {
    if (_entries[i]->widget && raw->route->opaque()) _entries[i]->widget->hide();
  }
  _bottom->setVisible(!raw->route->opaque());
  _events.append(u"push "_s + raw->name);
  raw->route->didPush();
  return awaitResult(raw->result);
}

void TestRouter::popTop(const QVariant& result) {
  if (_entries.empty()) return;
  std::unique_ptr<Entry> entry = std::move(_entries.back());
  _entries.pop_back();
  _events.append(u"pop "_s + entry->name);
  // The pages below show again up to the next opaque one.
  bool covered = false;
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    if ((*it)->widget) (*it)->widget->setVisible(!covered);
    covered = covered || (*it)->route->opaque();
  }
  _bottom->setVisible(!covered);
  entry->result->complete(result);
  Entry* leaving = entry.release();
  leaving->route->didRemove([this, leaving] {
    _events.append(u"removed "_s + leaving->name);
    if (leaving->widget) leaving->widget->hide();
    // A route may be popped from inside its own widget's handler: both go after that event.
    QTimer::singleShot(0, [leaving] {
      delete leaving->widget.data();
      delete leaving;
    });
  });
}

bool TestRouter::backRequest(const QVariant& result) {
  if (_openLock || _entries.empty()) return false;
  if (!_entries.back()->route->willPop()) return false;
  lock();
  popTop(result);
  return true;
}

void TestRouter::lock() {
  _openLock = true;
  _unlock = vn::toolkit::singleShot(kOpenLockMs, [this] {
    _openLock = false;
    _unlock.reset();
  });
}

QStringList TestRouter::names() const {
  QStringList names;
  for (const auto& entry : _entries) names.append(entry->name);
  return names;
}

int TestRouter::routeCount() const { return int(_entries.size()); }

QWidget* TestRouter::topWidget() const { return _entries.empty() ? _bottom : _entries.back()->widget.data(); }

QCoro::Task<QVariant> TestRouter::showDialog(Builder builder, const QWidget*, DialogOptions options) {
  const QString name = options.name;
  auto route = createDialogRoute({.builder = std::move(builder), .barrierColor = options.barrierColor,
                                  .barrierDismissible = options.barrierDismissible,
                                  .barrierTopInset = options.barrierTopInset, .name = name});
  return push(std::move(route), name, options.useLock);
}

void TestRouter::pop(const QWidget*, const QVariant& result) { popTop(result); }

void TestRouter::maybePopNavigator(const QWidget*) { backRequest(); }

void TestRouter::resizeEvent(QResizeEvent*) {
  _bottom->setGeometry(rect());
  for (const auto& entry : _entries) {
    if (entry->widget) entry->widget->setGeometry(rect());
  }
}

}  // namespace vn::kit::test
