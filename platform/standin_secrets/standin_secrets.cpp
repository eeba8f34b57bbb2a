/*
 * Finds secrets in JSON values and free text by the names they stand under, and replaces them with
 * SHA-256 digests. mask walks a JSON value: maskWhole replaces what a secret name holds, and
 * maskText handles other texts, going back to mask when a text parses as an object or list and to
 * maskPairs when it does not. isSecretName makes the decision for all of these paths, so a change
 * there affects each of them. Separately, reportIssued and reportLeaks append to files named by
 * environment variables; the list of test secrets is loaded once and shared by later calls.
 */
#include "standin_secrets.h"

#include <json/reader.h>
#include <json/writer.h>

#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vn::standin_secrets {

namespace {

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void eraseAll(std::string& text, std::string_view part)
{
    // The search resumes at the cut, because the rest of the text has moved left to that position.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// "author" and "authority" name people and hosts; "authorize", "authorization" and every other
// "auth" name access.
bool namesAuth(const std::string& name)
{
    // Each occurrence is judged by itself: "authority" alone gives false, but in "authority_auth"
    // the second "auth" does not begin "author" and gives true.
    for (std::size_t at = name.find("auth"); at != std::string::npos; at = name.find("auth", at + 1)) {
        const std::string_view rest = std::string_view(name).substr(at);
        const bool author = rest.starts_with("author");
        if (!author || rest.starts_with("authoriz") || rest.starts_with("authoris"))
            return true;
    }
    return false;
}

bool namesVerificationCode(const std::string& name)
{
    // "code" alone is too common a word, so a marker must occur as well: "sms_code" counts,
    // "country_code" does not. Both are substring tests and may match in any order.
    if (!contains(name, "code"))
        return false;
    for (std::string_view marker : {"verif", "sms", "captcha", "identify", "check", "confirm", "mail",
                                    "phone", "login", "grant", "security", "pin", "vcode"}) {
        if (contains(name, marker))
            return true;
    }
    return false;
}

bool isNameChar(char c)
{
    // '-' and '.' belong to a name, so in "--password=x" the whole of "--password" is tested and
    // the pair starts at the beginning of the text.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool startsPair(char c)
{
    return c == '?' || c == '&' || c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsValue(char c)
{
    // This set differs from startsPair on purpose of use: '?' may precede a name but is kept
    // inside a value, while '#' and quotes end a value without starting a new pair.
    return c == '&' || c == '#' || c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' ||
           c == '\r' || c == '"' || c == '\'';
}

std::string numberText(const Json::Value& value)
{
    // A real number with a whole value in range also passes isInt64, so 5.0 is written as "5". The
    // unsigned test then covers whole numbers above the signed range, and the writer handles the
    // rest.
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// `text` with the quoted value of each "name": "value" member of a secret name replaced by its
// digest: what is left to mask in a text that looks like JSON but does not parse (cut short, a
// stray character), where a member's value would otherwise stay in the clear.
std::string quotedMembersMasked(const std::string& text)
{
    std::string out;
    // Everything before `copied` is already in `out`. For {"token":"ab", the colon is at 8, the
    // name spans 2 to 6 and the value 10 to 11; the first 10 characters are copied, the digest of
    // "ab" follows, and `copied` becomes 12, so the closing quote comes with the next piece.
    std::size_t copied = 0;
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        std::size_t nameEnd = colon;
        while (nameEnd > 0 && (text[nameEnd - 1] == ' ' || text[nameEnd - 1] == '\t'))
            --nameEnd;
        // At least two characters are needed for a pair of quotes; this also keeps nameEnd - 2
        // below from wrapping around.
        if (nameEnd < 2 || text[nameEnd - 1] != '"')
            continue;
        const std::size_t nameStart = text.rfind('"', nameEnd - 2);
        if (nameStart == std::string::npos || nameStart < copied)
            continue;
        if (!isSecretName(std::string_view(text).substr(nameStart + 1, nameEnd - 2 - nameStart)))
            continue;
        std::size_t valueStart = colon + 1;
        while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
            ++valueStart;
        if (valueStart >= text.size() || text[valueStart] != '"')
            continue;
        // A backslash skips the character after it, so an escaped quote does not end the value.
        // That step can go one past the end of a cut text, which is why valueEnd is clamped
        // afterwards; a value without a closing quote runs to the end.
        std::size_t valueEnd = valueStart + 1;
        while (valueEnd < text.size() && text[valueEnd] != '"')
            valueEnd += text[valueEnd] == '\\' ? 2 : 1;
        valueEnd = std::min(valueEnd, text.size());
        out.append(text, copied, valueStart + 1 - copied);
        out.append(digest(std::string_view(text).substr(valueStart + 1, valueEnd - valueStart - 1)));
        copied = valueEnd;
        // Colons inside the replaced value are skipped, so a value such as a URL is not searched
        // for member names.
        colon = valueEnd;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// The masked form of a text value, and whether it differs from the text.
std::string maskText(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value parsed;
        std::string errors;
        if (reader->parse(text.data(), text.data() + text.size(), &parsed, &errors) &&
            (parsed.isObject() || parsed.isArray())) {
            // An unchanged value returns the text exactly as it came, so only texts that held a
            // secret lose their spacing.
            const Json::Value masked = mask(parsed);
            return masked == parsed ? text : compact(masked);
        }
        return maskPairs(quotedMembersMasked(text));
    }
    return maskPairs(text);
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The test secrets, read once; empty outside tests. Never destroyed: stand-in libraries log from
// their own threads while the process exits.
const std::vector<std::string>& testSecrets()
{
    // The initializer runs once, even with several threads calling, so changes to the variables or
    // the file after the first call have no effect.
    static const std::vector<std::string>* secrets = [] {
        auto* list = new std::vector<std::string>();
        const char* path = std::getenv("VN_TEST_SECRETS_FILE");
        const char* leaks = std::getenv("VN_TEST_SECRET_LEAKS");
        if (!path || !*path || !leaks || !*leaks)
            return list;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            // getline leaves the carriage return of a CRLF file on the line, where it would keep
            // the secret from matching.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() != '#')
                list->push_back(line);
        }
        return list;
    }();
    return *secrets;
}

bool holdsInClear(std::string_view line, std::string_view secret)
{
    for (std::size_t at = line.find(secret); at != std::string_view::npos; at = line.find(secret, at + 1)) {
        // A boundary is needed only where the secret itself has a letter or digit at that edge.
        // "abc123" is found in "=abc123&" but not in "xabc123", and the search goes on after a
        // rejected hit. The secret must not be empty, since front and back are read; testSecrets
        // drops empty lines.
        const bool startsWord = at == 0 || !isAlnum(line[at - 1]) || !isAlnum(secret.front());
        const std::size_t end = at + secret.size();
        const bool endsWord = end == line.size() || !isAlnum(line[end]) || !isAlnum(secret.back());
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

bool isSecretName(std::string_view name)
{
    // Harmless words are cut out before the search rather than ending it, so "keyboard" leaves
    // nothing to match, while "passport_token" still matches through "token".
    std::string lower = lowered(name);
    // Key codes and keyboards are keys of a keyboard, not key material, and an ad's position key
    // names a place on the screen; the "pass" of these words is no password.
    for (std::string_view word : {"keyboard", "keycode", "position_key", "passport", "bypass", "passive",
                                  "passthrough", "compass", "passless"})
        eraseAll(lower, word);
    // "clientdata" carries an access token inside its Base64 JSON.
    for (std::string_view part : {"pwd", "psw", "pass", "secret", "token", "credential", "key", "otp", "clientdata"}) {
        if (contains(lower, part))
            return true;
    }
    // Both tests see the name after the cuts above, so the "code" in "keycode" no longer counts
    // towards a verification code.
    return namesAuth(lower) || namesVerificationCode(lower);
}

std::string digest(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), hash.data(), &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "sha256:";
    // Each byte gives two digits, high half first, so 0xaf becomes "af". The 32 bytes of SHA-256
    // make 64 digits, the length isDigest expects after the prefix.
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[hash[i] >> 4];
        out += kHex[hash[i] & 0x0f];
    }
    return out;
}

std::string maskPairs(std::string_view text)
{
    std::string out;
    // Text before `copied` is already in `out`. In "user=me&pwd=abc" the first name is not secret;
    // at the second '=' (position 11) the name starts at 8, after '&'. The first 12 characters are
    // copied, the digest of "abc" is added and `copied` becomes 15.
    std::size_t copied = 0;
    for (std::size_t equals = text.find('='); equals != std::string_view::npos;
         equals = text.find('=', equals + 1)) {
        std::size_t start = equals;
        // Stopping at `copied` keeps a name from reaching back into a value that was already
        // replaced.
        while (start > copied && isNameChar(text[start - 1]))
            --start;
        if (start == equals || (start > 0 && !startsPair(text[start - 1])))
            continue;
        if (!isSecretName(text.substr(start, equals - start)))
            continue;
        std::size_t end = equals + 1;
        while (end < text.size() && !endsValue(text[end]))
            ++end;
        // An empty value stays empty; a digest there would suggest that something had been sent.
        if (end == equals + 1)
            continue;
        out.append(text.substr(copied, equals + 1 - copied));
        const std::string_view pairValue = text.substr(equals + 1, end - equals - 1);
        out += isDigest(pairValue) ? std::string(pairValue) : digest(pairValue);
        copied = end;
        // The search continues at the end of the value, so '=' characters inside it, such as
        // Base64 padding, do not start another pair.
        equals = end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

bool isDigest(std::string_view text)
{
    if (text.size() != 7 + 64 || !text.starts_with("sha256:"))
        return false;
    for (char c : text.substr(7)) {
        // Only lower-case digits count, as digest writes them; the same hash in upper case is
        // treated as an ordinary text and hashed.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

Json::Value maskWhole(const Json::Value& value)
{
    if (value.isString())
        return isDigest(value.asString()) ? value : Json::Value(digest(value.asString()));
    // true and false must fall through to the end unchanged, hence the explicit test for bool.
    if (value.isNumeric() && !value.isBool())
        return digest(numberText(value));
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& element : value)
            out.append(maskWhole(element));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (const std::string& name : value.getMemberNames())
            out[name] = maskWhole(value[name]);
        return out;
    }
    return value;
}

bool isNamingMember(std::string_view member)
{
    const std::string lower = lowered(member);
    // Broad endings such as that of "hostname" do little harm, because mask also requires the
    // member's text to be a secret name before it acts.
    return lower == "section" || lower.ends_with("key") || lower.ends_with("name");
}

bool isValueMember(std::string_view member)
{
    return contains(lowered(member), "value");
}

Json::Value mask(const Json::Value& value)
{
    if (value.isObject()) {
        const std::vector<std::string> names = value.getMemberNames();
        // All names are checked before any member is written, so a value member is masked even
        // when it comes before the member that names it.
        bool namesSecret = false;
        for (const std::string& name : names) {
            const Json::Value& member = value[name];
            namesSecret = namesSecret || (isNamingMember(name) && member.isString() && isSecretName(member.asString()));
        }
        Json::Value out(Json::objectValue);
        for (const std::string& name : names) {
            const bool secret = isSecretName(name) || (namesSecret && isValueMember(name));
            out[name] = secret ? maskWhole(value[name]) : mask(value[name]);
        }
        return out;
    }
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& element : value)
            out.append(mask(element));
        return out;
    }
    if (value.isString())
        return maskText(value.asString());
    return value;
}

std::string maskQuotedMembers(std::string_view text)
{
    return quotedMembersMasked(std::string(text));
}

std::string maskJsonText(std::string_view json)
{
    return maskText(std::string(json));
}

void reportIssued(std::string_view kind, std::string_view secret)
{
    // The variable is read on each call, unlike the cached list in testSecrets.
    const char* path = std::getenv("VN_TEST_ISSUED_SECRETS");
    if (!path || !*path || secret.size() < kShortestIssuedSecret || isDigest(secret) ||
        secret.find_first_of("\r\n") != std::string_view::npos)
        return;
    std::string line;
    line.append(kind).append(" ").append(secret).append("\n");
    // The mutex is allocated and never freed, so threads that still report while the process exits
    // do not meet a destroyed lock.
    static std::mutex& lock = *new std::mutex;
    const std::lock_guard guard(lock);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The complete line goes out in one appending write, so that records from several processes
    // sharing the file do not get mixed; the mutex orders the threads of this process. The outcome
    // is ignored, as reporting must not disturb the caller.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void reportLeaks(std::string_view logName, std::string_view line)
{
    const std::vector<std::string>& secrets = testSecrets();
    if (secrets.empty())
        return;
    std::string found;
    // One line can hold several secrets; each adds its own record, and all of them are written
    // together below.
    for (const std::string& secret : secrets) {
        if (holdsInClear(line, secret))
            found.append(logName).append(": ").append(secret).append("\n");
    }
    if (found.empty())
        return;
    static std::mutex& lock = *new std::mutex;
    const std::lock_guard guard(lock);
    // A non-empty list means testSecrets found this variable set when it loaded, so no separate
    // test for it is made here.
    const int fd = ::open(std::getenv("VN_TEST_SECRET_LEAKS"), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, found.data(), found.size());
    ::close(fd);
}

} // namespace vn::standin_secrets
