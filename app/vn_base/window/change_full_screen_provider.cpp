/*
 * Stores the full-screen flag and emits changed() even for an unchanged value.
 */
#include "change_full_screen_provider.h"

void ChangeFullScreenProvider::setIsFullScreen(bool isFullScreen) {
  _isFullScreen = isFullScreen;
  Q_EMIT changed();
}
