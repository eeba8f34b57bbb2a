#include "isolate.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QThreadPool>

#include <algorithm>

namespace vn::toolkit::detail {

namespace isolate_detail {

// Its own pool, so that isolates that block (file work, native calls) cannot starve Qt's global
// pool and the other way round.
QThreadPool& isolatePool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();  // lives until exit: jobs may still run while statics go away
    p->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    p->setObjectName(QStringLiteral("vn-isolates"));
    return p;
  }();
  return *pool;
}

}  // namespace isolate_detail

QFuture<void> startIsolateJob(std::function<void()> job) {
  return QtConcurrent::run(&isolate_detail::isolatePool(), std::move(job));
}

}  // namespace vn::toolkit::detail
