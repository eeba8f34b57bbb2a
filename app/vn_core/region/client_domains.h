#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <utility>

// The eleven back-end hosts of a region, as the location API gives them.
struct ClientDomains {
  QString ccVornic;          // "cc_vornic"
  QString client2Apiserver;  // "client2_apiserver"
  QString clientApiserver;   // "client_apiserver"
  QString clientapi;         // "clientapi": the token grant
  QString guard;             // "guard"
  QString passport;          // "passport": the web sign-in page
  QString vnTk;              // "vn_tk": the analytics collector
  QString vnapi;             // "vnapi"
  QString tk;                // "tk"
  QString userApiserver;     // "user_apiserver"
  QString client3Apiserver;  // "client3_apiserver"

  // A missing or empty key gives the empty text; other values their text form.
  static ClientDomains fromJson(const QVariantMap& json);
  // The eleven keys in the order above.
  QCborMap toJson() const;

  // {service key in section "base", host} in the order the service gets them: vnapiserver,
  // clientapi, client_apiserver, client2_apiserver, remote_vnapiserver, client3_apiserver,
  // passport_apiserver, cc_apiserver, guard_apiserver, vn_tk_apiserver, tk_apiserver.
  QList<std::pair<QString, QString>> serviceEntries() const;
  // No host is empty.
  bool isComplete() const;

  bool operator==(const ClientDomains&) const = default;
};
