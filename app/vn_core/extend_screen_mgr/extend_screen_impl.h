#pragma once

#include <functional>

#include "extend_screen.pb.h"
#include "ws_receivers.h"

// The push channel's receiver of the extended-screen offers and closings; each entry calls its
// function when one was given.
class ExtendScreenImpl final : public IExtendScreenListener {
 public:
  using SendFunction = std::function<void(const pexa::vornic::extendscreen::dto::ScreenExtendSend&)>;
  using CloseFunction = std::function<void(const pexa::vornic::extendscreen::dto::ScreenExtendClose&)>;

  ExtendScreenImpl(SendFunction onSend, CloseFunction onClose);

  void onExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message) override;
  void onExtendScreenClose(const pexa::vornic::extendscreen::dto::ScreenExtendClose& message) override;

 private:
  SendFunction _onSend;
  CloseFunction _onClose;
};
