#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// Native crashes of the main window. A handler of the fatal signals writes one small record into
// the crash database folder, using only async-signal-safe calls on buffers prepared beforehand,
// then lets the signal end the process as it would have. The next start reads and sends the
// records.
class SentryNativeCrash final {
 public:
  SentryNativeCrash() = delete;

  struct Record {
    QString file;
    int signal = 0;
    qint64 timeSeconds = 0;
    QString release;
  };

  // Prepares the record's path and text in `databaseFolder` (created 0700) and installs the
  // handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. False when the folder cannot be made.
  static bool install(const QString& databaseFolder, const QString& release);
  static bool isInstalled();
  // Puts the previous handlers back (tests).
  static void uninstall();

  // The records left by earlier crashes, oldest first; files that are no record are removed.
  static QList<Record> pendingRecords(const QString& databaseFolder);
};
