#pragma once
// What a stand-in's call log may show of a secret: only "sha256:" and the hex digest of its bytes.
// One set of rules for every stand-in, so a test that knows a password can look for its digest and
// never finds the password itself.

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vn::standin_secrets {

// True for a name that names a secret: a map member, a header, a query or form field, a
// configuration section or key. Compared in lower case, anywhere in the name: "pwd", "psw",
// "pass" (not in "passport", "bypass", "passive", "passthrough", "compass", "passless"), "secret",
// "token", "credential", "key" (not in "keyboard" or "keycode"), "auth" (not in "author" or
// "authority"), "otp", and "code" together with what makes it a verification code
// ("verif", "sms", "captcha", "identify", "check", "confirm", "mail", "phone", "login", "grant",
// "security", "pin").
bool isSecretName(std::string_view name);

// "sha256:" + lower-case hex of the SHA-256 of `bytes`.
std::string digest(std::string_view bytes);

// `text` with the value of each name=value pair of a secret name replaced by its digest: query
// strings, form bodies, cookies, "--option=value" arguments. A pair starts the text or follows
// one of "?&;, " and blanks; its value runs to the next of "&#;," or a blank or quote.
std::string maskPairs(std::string_view text);

// `text` with the quoted value of each "name": "value" member of a secret name replaced by its
// digest: for a text that looks like JSON but does not parse (cut short, a stray character).
std::string maskQuotedMembers(std::string_view text);

// A copy of `value` for a log. Members of a secret name are masked whole (see maskWhole); other
// members, list elements and texts are masked by these same rules at any depth. A map that names
// a secret in a text member of its own ("key", "name", "section" or a name ending in "key" or
// "name": {"name":"password","value":…}, a preference's key and value) has every member whose name
// holds "value" masked whole too. A text holding a JSON object or list is masked inside when a
// secret is found there (written compact then), and otherwise gets maskPairs.
Json::Value mask(const Json::Value& value);

// True when `member`, a member name of a map, names the entry the map is about (see mask).
bool isNamingMember(std::string_view member);
// True when `member` holds the value of the entry the map is about (see mask).
bool isValueMember(std::string_view member);

// True for a text that already is a digest as `digest` writes it; masking leaves such texts, so
// masking twice changes nothing.
bool isDigest(std::string_view text);

// A secret value as a log may show it: a text or number as the digest of its text, a list or map
// with every such value inside replaced; true, false and null stay (they carry nothing to hide).
Json::Value maskWhole(const Json::Value& value);

// A JSON text masked as `mask` masks a text value: callers that write their log lines by hand
// pass each line's arguments through this.
std::string maskJsonText(std::string_view json);

// For tests: when VN_TEST_SECRETS_FILE names a list of the secrets the tests use (one a line,
// "#" starts a comment) and VN_TEST_SECRET_LEAKS names a file, a `line` about to be written to
// the log `logName` that still holds one of them in the clear (not inside a longer word) adds a
// line "<logName>: <secret>" to that file, which the test process checks when it ends. Without both
// variables it does nothing. Every stand-in calls it with each line it logs.
void reportLeaks(std::string_view logName, std::string_view line);

// Secrets shorter than this are not looked for in what a run wrote: they turn up in unrelated
// data by chance.
inline constexpr std::size_t kShortestIssuedSecret = 6;

// For tests: when VN_TEST_ISSUED_SECRETS names a file, a secret a stand-in handed out (a token, a
// code, a credential) is added to it as one line "<kind> <secret>", so that the test process can
// look for it in everything the run wrote. Shorter ones, digests and texts with a line break are
// left out. Without the variable it does nothing.
void reportIssued(std::string_view kind, std::string_view secret);

}  // namespace vn::standin_secrets
