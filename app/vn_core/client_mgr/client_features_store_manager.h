#pragma once

#include "client_features.h"

// The engine's current client feature switches, for the components that read them; the empty
// record until start-up puts the cached or fetched one in.
class ClientFeaturesStoreManager final {
 public:
  static ClientFeaturesStoreManager& share();

  const ClientFeatures& features() const { return _features; }
  void setFeatures(ClientFeatures features) { _features = std::move(features); }

 private:
  ClientFeaturesStoreManager() = default;
  ClientFeatures _features;
};
