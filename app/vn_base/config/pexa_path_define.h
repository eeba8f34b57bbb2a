#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The program's folders. Each one needs VnPathProvider to be initialised and otherwise throws its
// std::logic_error; folders that belong to the program are created when missing.
class PPathDefine final {
 public:
  PPathDefine() = delete;

  // "Pexa/Tarvel" in the roaming application data; without one, the parent of the platform's
  // application-support folder (with a warning).
  static QString getUserAppSupport();
  // "logs" in the parent of the installation folder when it exists, else "log" in the user
  // application-support folder.
  static QCoro::Task<QString> getLogDir();
  static QCoro::Task<QString> getDesktopPath();
  // The product's files in the user application-support folder.
  static QCoro::Task<QString> getVornicFilesDir();
  // Screenshots go to the product's files folder.
  static QCoro::Task<QString> getShotScreenPath();
};
