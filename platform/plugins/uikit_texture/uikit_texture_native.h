#pragma once

#include <QtCore/QStringList>

class QWidget;

// The native side of the view plug-in's channel "uikit_plugin_texture" on this platform:
// "createTexture" makes a frame buffer in the texture registry and answers [texture id, view id]
// (the same number); "releaseTexture" frees it; "supportNativeView" answers false (there is no
// native render mode here); "registerDropTarget" makes `window` report drags on
// "remotedesktop_drop" in physical pixels until "unregisterDropTarget". Every call is noted.
namespace vn::plugins::uikit_texture {

void install(QWidget* window);
void uninstall();
// "method" or "method <arguments>" of each call received, oldest first.
QStringList calls();

}  // namespace vn::plugins::uikit_texture
