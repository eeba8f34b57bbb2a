#pragma once

// The app as its own process on a virtual display: a runtime folder, data, configuration and home
// of its own, the window test seam on, and the local service's endpoint accepting so the app
// counts the service as running. A test adds its own settings to `environment` and starts `app`.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtNetwork/QLocalServer>

#include <gtest/gtest.h>

#include "temp_dir_test.h"
#include "virtual_display.h"

namespace vn::test {

class MainWindowProcessTest : public TempDirTest {
 protected:
  void SetUp() override {
    using namespace Qt::Literals::StringLiterals;
    TempDirTest::SetUp();
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    QDir().mkpath(filePath(u"run"_s));
    QFile::setPermissions(filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    environment = display.environmentFor();
    environment.insert(u"VN_RUNTIME_DIR"_s, filePath(u"run"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    environment.insert(u"HOME"_s, filePath(u"home"_s));
    environment.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
    environment.insert(u"VN_TEST_MODULES"_s, QString::fromUtf8(VN_TEST_PARTS_PATH));
    ASSERT_TRUE(service.listen(filePath(u"run/16308"_s)));
  }
  void TearDown() override {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(10000)) app.kill();
    }
  }

  VirtualDisplay display;
  QProcessEnvironment environment;
  QLocalServer service;
  QProcess app;
};

}  // namespace vn::test
