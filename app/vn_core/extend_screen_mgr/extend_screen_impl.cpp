#include "extend_screen_impl.h"

ExtendScreenImpl::ExtendScreenImpl(SendFunction onSend, CloseFunction onClose)
    : _onSend(std::move(onSend)), _onClose(std::move(onClose)) {}

void ExtendScreenImpl::onExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message) {
  if (_onSend) _onSend(message);
}

void ExtendScreenImpl::onExtendScreenClose(const pexa::vornic::extendscreen::dto::ScreenExtendClose& message) {
  if (_onClose) _onClose(message);
}
