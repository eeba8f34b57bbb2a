#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test process gets its own runtime folder, so test binaries that open sockets or lock files
// there can run in parallel without meeting each other.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir runtimeDir(QDir::tempPath() + QStringLiteral("/vn-test-runtime-XXXXXX"));
  if (!runtimeDir.isValid()) {
    return EXIT_FAILURE;
  }
  QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
  qputenv("VN_RUNTIME_DIR", runtimeDir.path().toUtf8());

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
