#include "signed_in_account.h"

namespace {

SignedInAccount::NameSource& installedSource() {
  static SignedInAccount::NameSource source;
  return source;
}

}  // namespace

void SignedInAccount::install(NameSource source) { installedSource() = std::move(source); }

bool SignedInAccount::hasSource() { return static_cast<bool>(installedSource()); }

std::optional<QString> SignedInAccount::name() {
  const NameSource& source = installedSource();
  if (!source) {
    return std::nullopt;
  }
  std::optional<QString> name = source();
  if (name && name->isEmpty()) {
    return std::nullopt;
  }
  return name;
}
