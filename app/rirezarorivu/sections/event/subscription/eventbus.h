#pragma once

class LoginRequestEvent;
class WechatBindingRequest;
class ExceptionEvent;

// The main window's six app-wide subscriptions, registered once at start-up and never cancelled:
// sign-in requests, messenger binding, sign-in, account switch, sign-out and network exceptions.
void initAppEventBus();

void SubscribeLoginRequestEvent(const LoginRequestEvent& event);
void SubscribeWechatBindingRequestEvent(const WechatBindingRequest& event);
void subscribeNetworkExceptionEvent(const ExceptionEvent& event);
