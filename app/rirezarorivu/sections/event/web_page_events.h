#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

#include "vn_event_bus.h"

// What the app asks of the web pages of its destinations and dialogs over the event bus: reload
// the page as it is, load its current address (rebuilding it when needed), or load it with new
// parameters. Their pages subscribe while they exist.
enum class WebviewCommonEventType { reload, loadUrl, setUrlParams };
// The earlier name, for publishers written against it.
using WebPageEventType = WebviewCommonEventType;

// The toolkit address's optional parts: the toolkit application's tab ("myToolkit" or
// "recommend").
struct ToolkitPageUrlParams {
  QString target;
};

class WebToolkitEvent final : public VNEvent {
 public:
  explicit WebToolkitEvent(WebviewCommonEventType type = WebviewCommonEventType::loadUrl, QVariantMap data = {},
                           std::optional<ToolkitPageUrlParams> params = std::nullopt)
      : type(type), data(std::move(data)), params(std::move(params)) {}
  WebviewCommonEventType type;
  QVariantMap data;
  std::optional<ToolkitPageUrlParams> params;
};

class WebMcpEvent final : public VNEvent {
 public:
  explicit WebMcpEvent(WebviewCommonEventType type = WebviewCommonEventType::loadUrl, QVariantMap data = {})
      : type(type), data(std::move(data)) {}
  WebviewCommonEventType type;
  QVariantMap data;
};

class PexaActivityVornPageEvent final : public VNEvent {
 public:
  explicit PexaActivityVornPageEvent(WebviewCommonEventType type = WebviewCommonEventType::loadUrl,
                                     QVariantMap data = {})
      : type(type), data(std::move(data)) {}
  WebviewCommonEventType type;
  QVariantMap data;
};

class WebBenefitsEvent final : public VNEvent {
 public:
  explicit WebBenefitsEvent(WebviewCommonEventType type = WebviewCommonEventType::loadUrl, QVariantMap data = {})
      : type(type), data(std::move(data)) {}
  WebviewCommonEventType type;
  QVariantMap data;
};
