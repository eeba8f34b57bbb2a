#include "client_features_store_manager.h"

#include <QtCore/QJsonObject>

ClientFeaturesStoreManager& ClientFeaturesStoreManager::share() {
  static ClientFeaturesStoreManager manager;
  return manager;
}

// An empty object gives every default and cannot fail to parse.
ClientFeaturesStoreManager::ClientFeaturesStoreManager()
    : _clientFeatures(ClientFeatures::fromJson(QJsonObject())) {}
