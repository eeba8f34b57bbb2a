#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// The demo stack's RDP server account: one user whose password the stack makes at its first
// start and keeps in a private file of its data folder (never built in). The server itself knows
// only the password's NT hash, from a SAM file of the runtime folder.
namespace vn::demo_stack {

struct RdpAccount {
  QString user;
  QString password;
};

inline constexpr const char* kDemoRdpUser = "demo";

std::optional<RdpAccount> readRdpAccount(const QString& path, QString* error);
// The account of the file, made with a fresh password when there is none yet.
std::optional<RdpAccount> ensureRdpAccount(const QString& path, QString* error);
// The account's line of an NTLM SAM file: "user:::<NT hash>:::" (no domain, no LM hash).
QByteArray rdpSamLine(const RdpAccount& account);

}  // namespace vn::demo_stack
