#pragma once

#include "vn_event_bus.h"

// Events that make the web pages of the main window's destinations (toolkit, MCP, activity,
// benefits) load their content again. Their pages subscribe when they exist.
enum class WebPageEventType { loadUrl };

class WebToolkitEvent final : public VNEvent {
 public:
  explicit WebToolkitEvent(WebPageEventType type = WebPageEventType::loadUrl) : type(type) {}
  WebPageEventType type;
};

class WebMcpEvent final : public VNEvent {
 public:
  explicit WebMcpEvent(WebPageEventType type = WebPageEventType::loadUrl) : type(type) {}
  WebPageEventType type;
};

class PexaActivityVornPageEvent final : public VNEvent {
 public:
  explicit PexaActivityVornPageEvent(WebPageEventType type = WebPageEventType::loadUrl) : type(type) {}
  WebPageEventType type;
};

class WebBenefitsEvent final : public VNEvent {
 public:
  explicit WebBenefitsEvent(WebPageEventType type = WebPageEventType::loadUrl) : type(type) {}
  WebPageEventType type;
};
