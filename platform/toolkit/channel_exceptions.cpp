/*
 * Builds each exception's what() text once, as UTF-8, so that the noexcept what() only hands out a
 * pointer into the object.
 */
#include "channel_exceptions.h"

namespace vn::toolkit {

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : _code(std::move(code)), _message(std::move(message)), _details(std::move(details)) {
  QString what = _code;
  // Code "busy" with message "in use" reads "busy: in use"; without a message it is just "busy".
  if (!_message.isEmpty()) {
    what += QStringLiteral(": ") + _message;
  }
  _what = what.toStdString();
}

// The text is read from the member because the parameter is already moved from, so _message must
// stay declared before _what.
MissingPluginException::MissingPluginException(QString message)
    : _message(std::move(message)), _what(_message.toStdString()) {}

}  // namespace vn::toolkit
