#pragma once

#include <QtCore/QMetaObject>

#include <qcoro/qcorotask.h>

// Reports the wallpaper to the local service again each time the system says it changed, one
// report after another. Once disposed it never subscribes again.
class WallpaperChangeListener final {
 public:
  WallpaperChangeListener() = default;
  ~WallpaperChangeListener();

  void start();
  QCoro::Task<> dispose();
  bool isSubscribed() const { return bool(_subscription); }
  bool isDisposed() const { return _disposed; }

 private:
  void onChanged();
  QCoro::Task<> drain();
  QCoro::Task<> _reportWallpaper();

  QMetaObject::Connection _subscription;
  bool _disposed = false;
  bool _reporting = false;
  int _pending = 0;

  Q_DISABLE_COPY_MOVE(WallpaperChangeListener)
};
