#pragma once

#include "base_controller.h"

// The remote desktop for local tools: open and close it on a host, and mouse, text and key input
// into an open desktop session. Bodies are checked here; the work is DesktopBridge's.
class DesktopController final : public BaseController {
 public:
  HttpRoutes postRoutes() override;

  static QCoro::Task<HttpResult> _openDesktop(HttpRequestTask task);
  static QCoro::Task<HttpResult> _closeDesktop(HttpRequestTask task);
  static QCoro::Task<HttpResult> _mouseClick(HttpRequestTask task);
  static QCoro::Task<HttpResult> _mouseMove(HttpRequestTask task);
  static QCoro::Task<HttpResult> _mouseScroll(HttpRequestTask task);
  static QCoro::Task<HttpResult> _mouseDrag(HttpRequestTask task);
  static QCoro::Task<HttpResult> _typingText(HttpRequestTask task);
  static QCoro::Task<HttpResult> _pasteText(HttpRequestTask task);
  static QCoro::Task<HttpResult> _typingKeys(HttpRequestTask task);
  static QCoro::Task<HttpResult> _pressKeys(HttpRequestTask task);
};
