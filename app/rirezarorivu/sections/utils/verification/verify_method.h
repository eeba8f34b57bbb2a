#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// The contacts through which the signed-in user proves who they are, phone first.
enum class VerifyMethod { phone, email };

// One offered method and the line the selector and the menu show for it.
struct VerifyMethodModel {
  VerifyMethod method = VerifyMethod::phone;
  QString label;

  bool operator==(const VerifyMethodModel&) const = default;
};

// How the back end names a method: "mobile" or "email".
QString verifyMethodText(VerifyMethod method);

// The methods the current account offers (VerificationAccount): the masked phone number first,
// then the masked mail address, each only when there is one.
QList<VerifyMethodModel> verificationMethodsOfAccount();
