#pragma once

#include <QtCore/QObject>

#include <memory>

namespace vn::toolkit {
class EventSubscription;
}

// The wallpaper changes the native side reports, as one broadcast signal: listening starts when
// the object is made (once per engine, on first use); every native event becomes one changed().
class WallpaperChanges final : public QObject {
  Q_OBJECT

 public:
  explicit WallpaperChanges(const QString& channel, QObject* parent = nullptr);
  ~WallpaperChanges() override;

 Q_SIGNALS:
  void changed();

 private:
  std::unique_ptr<vn::toolkit::EventSubscription> _subscription;

  Q_DISABLE_COPY_MOVE(WallpaperChanges)
};
