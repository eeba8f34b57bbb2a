#include "standin_seed.h"

#include "seed_reader.h"

namespace vn::backend {

std::optional<StandinSeed> StandinSeed::load(const QString& seedPath, const QString& secretsPath,
                                             QString* error) {
  return SeedReader(seedPath, secretsPath).read(error);
}

QList<SeedAccount> StandinSeed::accounts() const {
  QList<SeedAccount> accounts;
  for (const QString& userId : _userOrder) accounts.append(_byUser.value(userId).account);
  return accounts;
}

const SeedAccountData* StandinSeed::forUser(const QString& userId) const {
  const auto found = _byUser.constFind(userId);
  return found == _byUser.constEnd() ? nullptr : &found.value();
}

}  // namespace vn::backend
