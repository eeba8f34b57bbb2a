#include "wallpaper_changes.h"

#include "event_channel.h"

WallpaperChanges::WallpaperChanges(const QString& channel, QObject* parent)
    : QObject(parent), _subscription(vn::toolkit::EventChannel(channel).listen()) {
  connect(_subscription.get(), &vn::toolkit::EventSubscription::eventReceived, this, [this] { Q_EMIT changed(); });
}

WallpaperChanges::~WallpaperChanges() = default;
