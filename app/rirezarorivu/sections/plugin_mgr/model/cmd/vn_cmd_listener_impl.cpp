#include "vn_cmd_listener_impl.h"

void VNCMDListenerImpl::onPluginConnected() {
  if (const auto vm = _target.lock()) vm->onPluginConnected();
}
void VNCMDListenerImpl::onPluginDisconnected() {
  if (const auto vm = _target.lock()) vm->onPluginDisconnected();
}
void VNCMDListenerImpl::onConsoleClose() {
  if (const auto vm = _target.lock()) vm->onConsoleClose();
}
void VNCMDListenerImpl::onChangeSize(const SmallRect& windowRect, int attributes) {
  if (const auto vm = _target.lock()) vm->onChangeSize(windowRect, attributes);
}
void VNCMDListenerImpl::onChangeScreenBuffer(const QByteArray& buffer) {
  if (const auto vm = _target.lock()) vm->onChangeScreenBuffer(buffer);
}
void VNCMDListenerImpl::onChangeCursor(const Coord& size, const Coord& cursorPos, const Coord& maxWindowSize,
                                       const SmallRect& windowRect, int attributes) {
  if (const auto vm = _target.lock()) vm->onChangeCursor(size, cursorPos, maxWindowSize, windowRect, attributes);
}
