#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// The name of the account signed in on this engine, for the stores and repositories that keep
// per-account files but must not depend on the account manager. The manager installs its source
// when it starts; until then nobody is signed in.
class SignedInAccount final {
 public:
  SignedInAccount() = delete;

  using NameSource = std::function<std::optional<QString>()>;

  // An empty source puts back "nobody".
  static void install(NameSource source);
  static bool hasSource();
  // None when nobody is signed in; an empty name counts as nobody.
  static std::optional<QString> name();
};
