#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

class QWidget;

// The native side of the view plug-in's channel "uikit_plugin_texture" on this platform:
// "createTexture" makes a frame buffer in the texture registry and answers [texture id, view id]
// (the same number), or as `setCreateTextureAnswer` scripts it; "releaseTexture" frees it; "supportNativeView" answers false (there is no
// native render mode here); "registerDropTarget" makes `window` report drags on
// "remotedesktop_drop" in physical pixels until "unregisterDropTarget". Every call is noted.
namespace vn::plugins::uikit_texture {

void install(QWidget* window);
void uninstall();
// "method" or "method <arguments>" of each call received, oldest first.
QStringList calls();
// Each call received with its argument map, oldest first: {"method", "arguments"}.
QVariantList callMaps();
void clearCalls();

// How "createTexture" answers from now on: `same` [id, id]; `nothing` null; `one` a single id;
// `two` [texture id, view id] of two buffers, where a frame written to the view's buffer is shown
// in the texture's (as a view feeds its texture); `fail` a channel error.
enum class CreateTextureAnswer { same, nothing, one, two, fail };
void setCreateTextureAnswer(CreateTextureAnswer answer);

}  // namespace vn::plugins::uikit_texture
