#include "client_domains.h"

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct DomainField {
  QString jsonKey;
  QString ClientDomains::*member;
};

// In the order of the JSON form.
const QList<DomainField>& domainFields() {
  static const QList<DomainField> fields{
      {u"cc_vornic"_s, &ClientDomains::ccVornic},
      {u"client2_apiserver"_s, &ClientDomains::client2Apiserver},
      {u"client_apiserver"_s, &ClientDomains::clientApiserver},
      {u"clientapi"_s, &ClientDomains::clientapi},
      {u"guard"_s, &ClientDomains::guard},
      {u"passport"_s, &ClientDomains::passport},
      {u"vn_tk"_s, &ClientDomains::vnTk},
      {u"vnapi"_s, &ClientDomains::vnapi},
      {u"tk"_s, &ClientDomains::tk},
      {u"user_apiserver"_s, &ClientDomains::userApiserver},
      {u"client3_apiserver"_s, &ClientDomains::client3Apiserver},
  };
  return fields;
}

}  // namespace

ClientDomains ClientDomains::fromJson(const QVariantMap& json) {
  ClientDomains domains;
  for (const DomainField& field : domainFields()) {
    domains.*field.member = SafeCast::toStringValue(json.value(field.jsonKey));
  }
  return domains;
}

QCborMap ClientDomains::toJson() const {
  QCborMap json;
  for (const DomainField& field : domainFields()) {
    json.insert(field.jsonKey, this->*field.member);
  }
  return json;
}

QList<std::pair<QString, QString>> ClientDomains::serviceEntries() const {
  return {
      {u"vnapiserver"_s, vnapi},
      {u"clientapi"_s, clientapi},
      {u"client_apiserver"_s, clientApiserver},
      {u"client2_apiserver"_s, client2Apiserver},
      {u"remote_vnapiserver"_s, userApiserver},
      {u"client3_apiserver"_s, client3Apiserver},
      {u"passport_apiserver"_s, passport},
      {u"cc_apiserver"_s, ccVornic},
      {u"guard_apiserver"_s, guard},
      {u"vn_tk_apiserver"_s, vnTk},
      {u"tk_apiserver"_s, tk},
  };
}

bool ClientDomains::isComplete() const {
  for (const DomainField& field : domainFields()) {
    if ((this->*field.member).isEmpty()) {
      return false;
    }
  }
  return true;
}
