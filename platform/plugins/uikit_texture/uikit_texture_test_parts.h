#pragma once
// What tests read of the view plug-in's native side: the calls it received and a scripted answer to
// "createTexture". Linking this library attaches its tap; the program never links it.

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace vn::plugins::uikit_texture {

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
