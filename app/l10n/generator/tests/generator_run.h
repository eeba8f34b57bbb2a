#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

// One run of the catalogue generator as the build runs it, with what it printed.
struct GeneratorRun {
  int exitCode = -1;  // -1 when it crashed or did not finish
  QString out;
  QString err;
};

inline GeneratorRun runGenerator(const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromUtf8(VN_L10N_GEN), arguments);
  GeneratorRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
