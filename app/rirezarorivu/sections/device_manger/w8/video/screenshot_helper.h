#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class QWidget;

// Saves the video surface as a PNG in the screenshot folder, one image pixel per layout pixel,
// and offers to open the folder. Files are "vornic_<yyyyMMddHHmmss>_<n>.png", numbered by one
// counter of the whole window engine, so two screenshots in one second keep both files.
class ScreenshotHelper final {
 public:
  ScreenshotHelper() = default;
  Q_DISABLE_COPY_MOVE(ScreenshotHelper)

  // The surface is the render box of `key`. Without a surface on screen (the no-signal panel
  // shows) it stops with an error and shows nothing; a folder that cannot be written gets the
  // permission toast and no file. Gives the saved file, empty when none was saved.
  QCoro::Task<QString> handleCutScreen(QPointer<QWidget> key);

  // The name of the next file; the engine's counter goes up by one.
  static QString nextFileName(const QDateTime& now);
  // The opener's call (the desktop's folder opener with the folder as its one argument), as the
  // folder link of the toast makes it; a failure is logged.
  static bool openDirectory(const QString& folder);

 private:
  void showFolderToast(const QString& folder);
  void showPermissionToast();

  QPointer<QWidget> _key;
};
