#pragma once

#include <QtCore/QString>

class QWidget;

// The addresses the sign-in screens link to: installation settings of [sign_in_screens].
namespace sign_in_links {

// The international edition has its own user agreement.
QString userAgreement();
QString privacyPolicy();
// The phone maker's ID terms with their query; "&bgmode=black" follows in the dark look of `context`.
QString huaweiTerms(const QWidget* context);
QString helpDesk();
// The help desk with this version and the signed-in account's name (none while signed out).
QString helpDeskAddress();
QString icpFilingNumber();
QString icpRegister();

}  // namespace sign_in_links
