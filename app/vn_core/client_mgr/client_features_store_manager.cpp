#include "client_features_store_manager.h"

ClientFeaturesStoreManager& ClientFeaturesStoreManager::share() {
  static ClientFeaturesStoreManager manager;
  return manager;
}
