#pragma once

#include <QtCore/QString>

namespace vn::plugins::shell_helper {

// The installation setting that holds the public key helpers are signed with: 64 hex digits of a
// raw Ed25519 key, [shell_helper] sign_public_key.
QString signPublicKeySetting();

// Whether "<path>.sig" holds a valid Ed25519 signature (64 raw bytes) of the whole file at `path`
// under `publicKeyHex`. False for a missing or malformed key, file or signature, and for files
// larger than 1 GiB. Reads the file: call it off the UI thread.
bool verifyFileSignature(const QString& path, const QString& publicKeyHex);

}  // namespace vn::plugins::shell_helper
