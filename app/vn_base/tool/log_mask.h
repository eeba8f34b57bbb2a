#pragma once

#include <QtCore/QString>

// Safe forms of names that log lines must not carry whole. Layers below the sections mask through
// these; LogMaskUtils and the host store give the same forms.
namespace vn::tool {

// An account name: "<empty>"; 1-4 characters: the first and "***"; longer: the first two, "***",
// the last two.
QString maskAccountName(const QString& name);
// A host id: "***" + its last two characters + "(len=N)"; "***(len=N)" for two characters or
// fewer.
QString maskRemoteId(const QString& id);
// A client id (it signs this PC in at the back end): in the form of a host id.
QString maskClientId(const QString& id);

}  // namespace vn::tool
