#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// What this system offers the downloads manager for its files. Each is a small class of its own
// where the platform's facility has its own name.

// Opening a file with the system's default application.
class FileUtils final {
 public:
  FileUtils() = delete;
  // Shows the toast "fileNotFound" over `context` when the file is gone; true when it was handed on.
  static bool launchFile(const QString& path, QWidget* context);
};

// The system share sheet; this desktop has none.
class ShareUtils final {
 public:
  ShareUtils() = delete;
  // Logs the paths and answers false: nothing is shared.
  static bool onShareFiles(const QStringList& paths);
};

// The system photo album: here the user's pictures folder.
class PhotoAlbum final {
 public:
  PhotoAlbum() = delete;
  // Copies the file into the pictures folder under a free name; true when it did.
  static bool save(const QString& path);
};
