#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "secret_scan.h"

// The leak check of every test on the demo stack: the secrets the stack holds and handed out are
// read from the stack itself while it runs (`scripts/demo-stack secrets`), and once the run is
// over no file it wrote (the app's log and console, the stand-ins' logs and call logs, the runtime
// folder, the app's settings) may hold one in the clear. The private data folder, where the
// stack keeps its secrets on purpose, is left out.
class DemoLeakCheck {
 public:
  // Adds what the running stack lists; a stack that is not running adds nothing.
  void read(const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + QStringLiteral("/scripts/demo-stack"),
                  {QStringLiteral("secrets")});
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return;
    for (const vn::test::IssuedSecret& secret : vn::test::parseSecretLines(process.readAllStandardOutput())) {
      bool known = false;
      for (const vn::test::IssuedSecret& other : _secrets) known = known || other.value == secret.value;
      if (!known) _secrets.append(secret);
    }
    _read = true;
  }

  // Fails the test for each secret found in the clear under `folders`, and when the stack ran but
  // never listed its secrets.
  void check(const QStringList& folders, const QStringList& privateFolders) const {
    if (!_read) {
      ADD_FAILURE() << "the demo stack's secrets were never read, so nothing was checked";
      return;
    }
    const QStringList findings = vn::test::findSecretsInFiles(folders, _secrets, privateFolders);
    EXPECT_TRUE(findings.isEmpty()) << "secrets of the demo stack in the clear:\n"
                                    << findings.join(u'\n').toStdString();
  }

  bool wasRead() const { return _read; }
  const QList<vn::test::IssuedSecret>& secrets() const { return _secrets; }

 private:
  QList<vn::test::IssuedSecret> _secrets;
  bool _read = false;
};
