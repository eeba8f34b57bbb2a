#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class AppLocalizations;
class PHttpError;

// The message shown for a failed group request.
namespace GroupErrorTips {

// From the answer's body: "tag/tag_remote_exist", "tag/count_exceeds_limit" (with or without
// "metadata"."limit"), anything else the generic failure.
QString errorTextOf(const QVariant& body, const AppLocalizations& texts);
QString getLocalErrorText(const PHttpError& error, const AppLocalizations& texts);

}  // namespace GroupErrorTips
