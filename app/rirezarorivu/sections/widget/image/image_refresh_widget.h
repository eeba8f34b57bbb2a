#pragma once

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

class QFileSystemWatcher;

// A picture file on the local disk, shown fitted inside (contain) a box of its size and shown anew
// whenever the file is written again (the app rewrites its QR code files when a new code comes).
// It watches the file's folder, and only when the file and its folder exist when the watch starts:
// a file created later is noticed only when the owner passes a path again. A deleted file keeps
// the last picture until it is written again. An empty path shows an empty box of its size.
class ImageRefreshWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString imagePath;
    double width = 0;
    double height = 0;
  };

  explicit ImageRefreshWidget(Options options, QWidget* parent = nullptr);
  ~ImageRefreshWidget() override;

  // The owner rebuilding the component: another path starts watching anew; the same path refreshes.
  void setOptions(Options options);

  bool isWatching() const { return _subscription != nullptr; }
  bool exists() const { return _exists; }
  // The picture shown now; null for the empty box.
  const QImage& picture() const { return _picture; }
  // The absolute form of `path` with forward slashes, in lower case: names that differ only in
  // case or in the kind of slash compare equal.
  static QString normalizePath(const QString& path);

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void startWatchingImageFile();
  void stopWatching();
  void setImageInfo();
  // A change in the watched folder: for the watched file, check it again and refresh.
  void onFolderEvent(const QString& changedPath);
  void refreshImage();
  // What the picture is keyed by: the file's last-modified time, else its path.
  QString pictureKey() const;
  void build();

  Options _options;
  QString _path;
  std::optional<QFileInfo> _file;
  bool _exists = false;
  QFileSystemWatcher* _subscription = nullptr;
  QString _watchedPath;
  QImage _picture;
  QString _shownKey;

  Q_DISABLE_COPY_MOVE(ImageRefreshWidget)
};
