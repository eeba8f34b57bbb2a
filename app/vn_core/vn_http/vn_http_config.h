#pragma once

#include <QtCore/QString>

// The back-end areas a request class can address.
enum class HostType {
  vnApi,
  vnApiInd,
  stdApi,
  userApi,
  clientApi,
  storeApi,
  loginApi,
  clientV2Api,
  paymentApi,
  userAuthApi,
  orderApi,
  clientVornicPexaApi,
  // The product API of the second network (the account detail).
  secondNetworkProductApi,
};

// The host of each area. Host names are installation settings: every area starts at
// kDefaultHost (the stand-in back end on loopback), VN_BACKEND_HOST replaces that for all of them,
// and start-up may set each one.
class VNHttpConfig final {
 public:
  VNHttpConfig() = delete;

  static constexpr const char* kDefaultHost = "127.0.0.1:18443";

  // Host, optionally ":port"; an area without a host of its own gives the stdApi host.
  static QString getBaseUrl(HostType kind);
  static void setBaseUrl(HostType kind, const QString& host);
  // Back to the defaults (and VN_BACKEND_HOST).
  static void resetHosts();
};
