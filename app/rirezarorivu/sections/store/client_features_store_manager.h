#pragma once

#include "client_features.h"

// The engine's current client feature switches: the defaults until the start-up loads them from
// the cache or the back end; readers take whatever is held at the time.
class ClientFeaturesStoreManager final {
 public:
  static ClientFeaturesStoreManager& share();

  const ClientFeatures& clientFeatures() const { return _clientFeatures; }
  void setClientFeatures(ClientFeatures features) { _clientFeatures = std::move(features); }

 private:
  ClientFeaturesStoreManager();
  Q_DISABLE_COPY_MOVE(ClientFeaturesStoreManager)

  ClientFeatures _clientFeatures;
};
