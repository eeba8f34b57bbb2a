#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The native side of the KVM box's channel "uikit_w8" on this platform: a client of the box's
// socket. Every operation of the channel is one JSON line to the box and its answer back; the
// socket is $VN_W8_SOCKET, else "w8-box.sock" in the per-user runtime folder. Without a box
// listening there "isVidPidExist" answers false and every other operation fails with the code
// "no_box" and the message "no W0.8 box on this machine". "createTexture" makes a texture in this
// engine's texture registry; the box is told the id by "bindTexture".
namespace vn::plugins::uikit_w8 {

inline constexpr char16_t kUikitW8Channel[] = u"uikit_w8";
inline constexpr char16_t kNoBoxMessage[] = u"no W0.8 box on this machine";

// The operations the channel carries; other names are not implemented.
const QStringList& operations();
// Where the box is served.
QString boxSocketPath();

// Sets the handler on the calling thread's engine.
void install();
void uninstall();

}  // namespace vn::plugins::uikit_w8
