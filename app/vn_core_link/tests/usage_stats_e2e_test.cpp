// The usage-stats binding against a stand-in module placed in (and first missing from) the
// installation's modules folder of this test binary.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "console_print.h"
#include "dl_open.h"
#include "install_paths.h"
#include "vn_usage_stats.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class UsageStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("VN_USAGE_STATS_STANDIN_DIR", _logDir.path().toLocal8Bit());
    vn::c_adapter::setConsolePrinter([this](const QString& line) { _console.append(line); });
  }
  void TearDown() override { vn::c_adapter::setConsolePrinter({}); }

  static QString installedModule() {
    return vn::platform::modulesDir() + u"/"_s + vn::platform::libraryFileName(u"usage-stats"_s);
  }
  QList<QJsonObject> calls() const {
    QFile file(_logDir.filePath(u"usage-stats.log"_s));
    QList<QJsonObject> out;
    if (file.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
          out.append(QJsonDocument::fromJson(line).object());
        }
      }
    }
    return out;
  }
  bool consoleHas(const QString& text) const {
    for (const QString& line : _console) {
      if (line.contains(text)) {
        return true;
      }
    }
    return false;
  }
  void script(const char* fn, int result) {
    using Script = void (*)(const char*, int32_t);
    auto* call = reinterpret_cast<Script>(VNUsageStatsDynamicLib()->lookup("usage_stats_standin_script"));
    call(fn, result);
  }

  QTemporaryDir _logDir;
  QStringList _console;
};

// Without the module the error reaches the caller and a later call tries again; then non-zero
// results are printed and returned.
TEST_F(UsageStatsTest, MissingModuleThenScriptedResults) {
  QFile::remove(installedModule());
  EXPECT_THROW(trackData(u"ClientClick"_s, u"{}"_s), vn::c_adapter::LibraryOpenError);
  EXPECT_THROW(loginUsageStats(u"u1"_s), vn::c_adapter::LibraryOpenError);
  EXPECT_TRUE(consoleHas(u"usage stats dllpath = "_s + vn::platform::modulesDir()));

  ASSERT_TRUE(QDir().mkpath(vn::platform::modulesDir()));
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_USAGE_STATS_STANDIN_PATH), installedModule()));
  EXPECT_EQ(initUsageStats(u"https://collector/track"_s, u"id-1"_s, u"/tmp"_s), 0);
  const QList<QJsonObject> logged = calls();
  ASSERT_EQ(logged.size(), 1);
  EXPECT_EQ(logged[0].value(u"args"_s).toArray(),
            (QJsonArray{u"https://collector/track"_s, u"id-1"_s, u"/tmp"_s, u""_s}));

  // One test: ctest runs each test in its own process, and the first half removes the module.
  script("track_data", -1);
  script("init_usage_stats", 3);
  EXPECT_EQ(trackData(u"ClientExposure"_s, u"{\"a\":1}"_s), -1);
  EXPECT_TRUE(consoleHas(u"Error tracking data: -1"_s));
  EXPECT_EQ(trackData(u"ClientClick"_s, u"{}"_s), 0);
  EXPECT_EQ(initUsageStats(u"u"_s, u"d"_s, u"t"_s), 3);
  EXPECT_TRUE(consoleHas(u"Error initializing usage stats: 3"_s));
  loginUsageStats(u"user-9"_s);
  const QList<QJsonObject> later = calls().mid(1);
  ASSERT_EQ(later.size(), 4);
  EXPECT_EQ(later[0].value(u"args"_s).toArray(), (QJsonArray{u"ClientExposure"_s, u"{\"a\":1}"_s}));
  EXPECT_EQ(later[3].value(u"fn"_s).toString(), u"login"_s);
  EXPECT_EQ(later[3].value(u"args"_s).toArray(), (QJsonArray{u"user-9"_s}));
}

}  // namespace
