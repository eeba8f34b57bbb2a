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
// defaultHost(), and start-up may set each one.
class VNHttpConfig final {
 public:
  VNHttpConfig() = delete;

  // VN_BACKEND_HOST when set, else the installation setting [backend] api_host (the default
  // build's points at the stand-in back end on loopback); empty when neither names one.
  static QString defaultHost();

  // `authority` as given when it names a port; else with the port of defaultHost() when that
  // names one. The account back end names its hosts in tokens without a port, and an installation
  // that serves the back end on another port than 443 serves all of it there.
  static QString withInstallationPort(const QString& authority);

  // Host, optionally ":port"; an area without a host of its own gives the stdApi host.
  static QString getBaseUrl(HostType kind);
  static void setBaseUrl(HostType kind, const QString& host);
  // Back to defaultHost() for every area, read again.
  static void resetHosts();
};
