#include "file_drag_standin.h"

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "json_line_log.h"
#include "multiwindow/runtime_dir.h"
#include "native_tap.h"
#include "standin_control.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::file_drag {
namespace {

using vn::plugins::shell_helper::StandinControl;

struct TestParts {
  std::mutex mutex;
  QList<QJsonObject> lines;
  std::unique_ptr<vn::service_standin::JsonLineLog> log;
  std::unique_ptr<StandinControl> control;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QCborValue serveControl(const QCborMap& request) {
  const QString operation = request.value(u"o"_s).toString();
  if (operation == u"start"_s) {
    const double scale = request.value(u"scale"_s).toDouble(1.0);
    reportDrag(true, scale > 0 ? scale : 1.0);
    return QCborMap{{u"enabled"_s, isEnabled()}, {u"listened"_s, isListened()}};
  }
  if (operation == u"end"_s) {
    reportDrag(false);
    return QCborMap{{u"enabled"_s, isEnabled()}, {u"listened"_s, isListened()}};
  }
  throw std::runtime_error("unknown control request " + operation.toStdString());
}

void opened() {
  TestParts& all = parts();
  {
    std::lock_guard lock(all.mutex);
    all.lines.clear();
    all.log = std::make_unique<vn::service_standin::JsonLineLog>();
  }
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (folder.isEmpty()) return;
  std::lock_guard lock(all.mutex);
  all.log->open(folder + u"/file-drag-calls.jsonl"_s);
  all.control = std::make_unique<StandinControl>(folder + u'/' + controlSocketName(), &serveControl);
}

void closed() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.control.reset();
  all.log.reset();
}

void record(const QJsonObject& line) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.lines << line;
  if (all.log) {
    QJsonObject written = line;
    written.insert(u"pid"_s, QCoreApplication::applicationPid());
    all.log->write(written);
  }
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"file_drag"_s, {&record, {}, &opened, &closed}); }

QList<QJsonObject> lines() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  return all.lines;
}

}  // namespace vn::plugins::file_drag
