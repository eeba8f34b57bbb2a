#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <functional>

class QWidget;

// The native side of the view plug-in's channel "uikit_plugin_texture" on this platform:
// "createTexture" makes a frame buffer in the texture registry and answers [texture id, view id]
// (the same number); "releaseTexture" frees it; "supportNativeView" answers false (there is no
// native render mode here); "registerDropTarget" makes `window` report drags on
// "remotedesktop_drop" in physical pixels until "unregisterDropTarget".
namespace vn::plugins::uikit_texture {

void install(QWidget* window);
// For an engine whose window comes after the plug-in: `window` is asked for it at each
// "registerDropTarget".
void installForEngineWindow(std::function<QWidget*()> window);
void uninstall();

// What a tap answers "createTexture" with: `answer` on success, else the channel error `errorCode`.
struct CreateTextureReply {
  QVariant answer;
  QString errorCode;
  QString errorMessage;
};

// Test parts watch the channel and may answer "createTexture" through one tap; the program sets none.
struct Tap {
  std::function<void(const QString& method, const QVariantMap& arguments)> onCall;
  // True when it filled `reply`; false leaves the answer to the native side.
  std::function<bool(CreateTextureReply& reply)> createTexture;
};
void setTap(Tap* tap);

}  // namespace vn::plugins::uikit_texture
