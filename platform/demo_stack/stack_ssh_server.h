#pragma once

#include <QtCore/QString>

#include <optional>

// The demo stack's SSH server account: one user whose password the stack makes at its first
// start and keeps in a private file of its data folder (never built in).
namespace vn::demo_stack {

struct SshAccount {
  QString user;
  QString password;
};

inline constexpr const char* kDemoSshUser = "demo";

// Reads the account file; none (with `error`) when it is missing or malformed.
std::optional<SshAccount> readSshAccount(const QString& path, QString* error);
// The account of the file, made with a fresh password when there is none yet.
std::optional<SshAccount> ensureSshAccount(const QString& path, QString* error);

}  // namespace vn::demo_stack
