#pragma once

#include <memory>

// One connector of the remote feature connector, which keeps these records by plug-in type and
// remote id. The connector's own type lives with the remote feature connector.
template <typename Connector>
struct PluginConnector {
  std::shared_ptr<Connector> connector;
};

// A reporter of a connector's events; the session report handler implements it and the
// upload-log registry keeps implementations by event id.
class PluginConnectorEventCallback {
 public:
  virtual ~PluginConnectorEventCallback() = default;
};
