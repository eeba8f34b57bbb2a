#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "port_forward_rule.h"

// Checks of the fields of a forwarding rule, and the opening of a rule list's channels.
namespace PortForwardUtils {

// 1 to 65535; "" and "0" are no port.
bool isValidPort(const QString& text);
// "" and "0" (the core picks a free port) or 1 to 65535.
bool isValidLocalPort(const QString& text);
// A dotted IPv4 address without leading zeros, else a host name of labels of letters, digits and
// inner hyphens, 253 characters at most, one trailing dot allowed ("256.1.1.1" reads as a name).
bool isValidIp(const QString& text);

// Opens one channel per enabled rule on the remote id's port-forward connection and rewrites the
// rules in place: the port the channel listens on, or errNo -1 when it could not be opened.
// Creates the engine's model of the remote id with these rules when it has none. Returns `rules`.
QList<PortForwardRule>& filterRules(QList<PortForwardRule>& rules, const QString& remoteId);

}  // namespace PortForwardUtils
