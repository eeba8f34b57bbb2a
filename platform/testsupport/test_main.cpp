#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "secret_scan.h"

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
  // Every stand-in this process starts or loads reports a call-log line that holds a test secret
  // in clear to this file (their log folders may be gone by the end).
  const QString leaks = runtimeDir.filePath(QStringLiteral("secret-leaks.txt"));
  qputenv("VN_TEST_SECRETS_FILE", VN_TEST_SECRETS_FILE);
  qputenv("VN_TEST_SECRET_LEAKS", QFile::encodeName(leaks));
  // The stand-ins add each secret they hand out (tokens, codes, credentials) to this file; at the
  // end no file of the runtime folder, where every stand-in and the app's console write, may
  // hold one in clear.
  const QString issued = runtimeDir.filePath(QStringLiteral("issued-secrets.txt"));
  qputenv("VN_TEST_ISSUED_SECRETS", QFile::encodeName(issued));

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  QFile found(leaks);
  if (found.open(QIODevice::ReadOnly) && found.size() > 0) {
    std::fprintf(stderr, "Test secrets in clear in stand-in call logs:\n%s", found.readAll().constData());
    return EXIT_FAILURE;
  }
  QFile issuedList(issued);
  if (issuedList.open(QIODevice::ReadOnly)) {
    const QList<vn::test::IssuedSecret> secrets = vn::test::parseSecretLines(issuedList.readAll());
    issuedList.close();
    issuedList.remove();
    const QStringList findings = vn::test::findSecretsInFiles({runtimeDir.path()}, secrets);
    if (!findings.isEmpty()) {
      std::fprintf(stderr, "Secrets the stand-ins handed out, in clear in what the run wrote:\n%s\n",
                   findings.join(u'\n').toUtf8().constData());
      return EXIT_FAILURE;
    }
  }
  return result;
}
