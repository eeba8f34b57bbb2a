// The texts this device keeps per account in the local data (saved with the account's base file).

#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> localText(const QVariantMap& data, const QString& key) {
  const QVariant value = data.value(key);
  if (value.typeId() != QMetaType::QString) {
    return std::nullopt;
  }
  return value.toString();
}

}  // namespace

std::optional<QString> VNAccount::localHostName() const {
  return localText(_localData, u"localHostName"_s);
}

std::optional<QString> VNAccount::localCreditSignature() const {
  return localText(_localData, u"localCreditSignature"_s);
}

std::optional<QString> VNAccount::localCreditPublic() const {
  return localText(_localData, u"localCreditPublicKey"_s);
}
