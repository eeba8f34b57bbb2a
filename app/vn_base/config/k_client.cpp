#include "k_client.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString& heldClientKey() {
  static QString key;
  return key;
}

}  // namespace

QString KClient::clientKey() { return heldClientKey(); }

QString KClient::getClientKey() {
  heldClientKey() = u"VORNIC_X_WINDOWS"_s;
  return heldClientKey();
}

void KClient::initClientInfo() { getClientKey(); }
