#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "model/file/file_isolate_pool.h"
#include "model/file/vn_plugin_file_connector.h"
#include "plugin_mgr_fixture.h"

namespace vn::test {

using namespace Qt::Literals::StringLiterals;

// A file connector over the stand-in core with a fresh file worker; the core's calls are read
// with the thread each ran on.
class FileFeatureTest : public PluginMgrTest {
 protected:
  void SetUp() override {
    PluginMgrTest::SetUp();
    FileIsolatePool::_resetForTest();
    command({{u"cmd"_s, u"clear-scenarios"_s}});
    _fileMark = harness().mark();
  }
  void TearDown() override {
    // A held call keeps the worker from ending; let everything go first.
    command({{u"cmd"_s, u"clear-scenarios"_s}});
    command({{u"cmd"_s, u"release"_s}});
    FileIsolatePool::_resetForTest();
    PluginMgrTest::TearDown();
  }

  static void command(const QJsonObject& object) { ASSERT_TRUE(harness().command(object)); }
  // The call of `fn` is held in the core until release(); `nth` counts from 1.
  static void hold(const QString& fn, std::optional<int> nth = std::nullopt) {
    QJsonObject rule{{u"cmd"_s, u"scenario"_s}, {u"fn"_s, fn}, {u"hold"_s, true}};
    if (nth) rule.insert(u"nth"_s, *nth);
    command(rule);
  }
  static void release() { command({{u"cmd"_s, u"release"_s}}); }
  bool waitHeld(const QString& fn) const {
    return StandinHarness::waitFor([&] {
      for (const QJsonArray& args : harness().argsOf(_fileMark, u"hold"_s)) {
        if (args.at(0).toString() == fn) return true;
      }
      return false;
    });
  }

  QList<QJsonObject> calls(const QString& fn) const { return harness().callsOf(_fileMark, fn); }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(_fileMark, fn); }
  static qint64 threadOf(const QJsonObject& call) { return call.value(u"thread"_s).toInteger(); }
  static qint64 thisThread() { return static_cast<qint64>(::syscall(SYS_gettid)); }

  // A file connector of host "F1" whose core plug-in entity is `pid`, over the stand-in.
  std::shared_ptr<VNPluginFileConnector> fileConnector(std::optional<qint64> pid = 77, bool withInterface = true) {
    auto connector = std::make_shared<VNPluginFileConnector>(makeHost(u"F1"_s), PluginType::file, nullptr, pid);
    if (withInterface) connector->createInterfaceFromLib(harness().library());
    return connector;
  }

  template <typename T>
  T run(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
  }

 private:
  qint64 _fileMark = 0;
};

}  // namespace vn::test
