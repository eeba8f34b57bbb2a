// What the test display leaves behind: the programs it starts are killed once looked at, so any
// temporary folder they make must go with the display, not stay in the machine's temporary folder.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(VirtualDisplayTest, AKilledProgramsTemporaryFolderGoesWithTheDisplay) {
  auto display = std::make_unique<vn::test::VirtualDisplay>();
  if (display->display().isEmpty()) GTEST_SKIP() << "Xvfb did not start";
  QProcess program;
  program.setProcessEnvironment(display->environmentFor());
  // As a scene's QTemporaryDir does: a folder under TMPDIR, then it waits to be killed.
  program.start(u"sh"_s, {u"-c"_s, u"mktemp -d; exec sleep 30"_s});
  ASSERT_TRUE(program.waitForStarted(5000));
  ASSERT_TRUE(program.waitForReadyRead(5000));
  const QString made = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();
  ASSERT_TRUE(QFileInfo(made).isDir()) << made.toStdString();
  EXPECT_FALSE(QFileInfo(made).absolutePath() == QDir::tempPath()) << "the folder went straight into "
                                                                    << QDir::tempPath().toStdString();
  program.kill();
  program.waitForFinished(5000);
  display.reset();
  EXPECT_FALSE(QFileInfo::exists(made)) << made.toStdString() << " outlived the display";
}

}  // namespace
