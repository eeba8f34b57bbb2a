/*
 * Gathers the facts for judging the process at the other end of a pipe: its id, image path and
 * loaded modules, and the signature, name and folder of a file. CWindowsPipeVerifier reads the
 * signer of one file, ReadSignerIdentity turns that into a value, and MatchesSigner compares it
 * with the program's own. Nothing here combines the answers into a verdict. A failed lookup comes
 * back as false or an empty string, not as an exception raised here.
 */
#include "plinth/rpc/windows_pipe_verifier.h"

#include "win/hook_kit.h"

#include <sys/stat.h>

#include <cstdio>

namespace plinth {

namespace {

// Folds A to Z only, so the result does not depend on the locale; other letters must match
// exactly.
char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

size_t lastSeparator(const std::u16string& path)
{
    return path.find_last_of(u"\\/");
}

} // namespace

bool CWindowsPipeVerifier::Load(const std::u16string& path)
{
    struct stat info {};
    if (::stat(VnWinNarrowPath(path).c_str(), &info) != 0)
        return false;
    path_ = path;
    // Reset first, so a failed read does not leave the previous file's signer behind.
    signer_ = VnFileSigner{};
    loaded_ = VnWinReadFileSigner(path, signer_);
    return loaded_;
}

// Writes two lower-case digits and a space per byte, the last one included: 01 AB becomes "01 ab
// ". Texts compared with this one need the same trailing space.
std::u16string CWindowsPipeVerifier::FormatSerial(const std::vector<uint8_t>& serial)
{
    std::u16string text;
    for (const uint8_t byte : serial) {
        // Room for two digits, a space and the terminating zero; the zero is not appended.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        text.append(hex, hex + 3);
    }
    return text;
}

std::u16string CWindowsPipeVerifier::SerialText() const
{
    return loaded_ ? FormatSerial(signer_.serial) : std::u16string();
}

// Both system functions are looked up at run time. The path stays empty if one is absent, the
// client has no id, the process cannot be opened or its path does not fit the buffer.
std::u16string GetPeerImagePath(HANDLE pipe)
{
    HMODULE kernel = LoadLibraryA("kernel32.dll");
    if (!kernel)
        return {};
    auto clientId = reinterpret_cast<BOOL (*)(HANDLE, DWORD*)>(GetProcAddress(kernel, "GetNamedPipeClientProcessId"));
    auto imageName = reinterpret_cast<BOOL (*)(HANDLE, DWORD, WCHAR*, DWORD*)>(
        GetProcAddress(kernel, "QueryFullProcessImageNameW"));
    std::u16string path;
    DWORD pid = 0;
    if (clientId && imageName && clientId(pipe, &pid) && pid != 0) {
        if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_QUERY_INFORMATION, FALSE, pid)) {
            WCHAR buffer[260];
            // Goes in as the capacity and comes back as the length without the terminating zero,
            // which is why it can bound the assign.
            DWORD size = 260;
            if (imageName(process, 0, buffer, &size))
                path.assign(buffer, size);
            CloseHandle(process);
        }
    }
    FreeLibrary(kernel);
    return path;
}

bool GetPeerProcessId(HANDLE pipe, DWORD& processId)
{
    // GetModuleHandleA takes no reference on the module, so there is nothing to free here, unlike
    // in GetPeerImagePath.
    auto clientId = reinterpret_cast<BOOL (*)(HANDLE, DWORD*)>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetNamedPipeClientProcessId"));
    if (!clientId || pipe == INVALID_HANDLE_VALUE || !pipe)
        return false;
    return clientId(pipe, &processId) && processId != 0;
}

// Appends to paths and tests the whole vector, so the result speaks for this process only if the
// caller passes an empty one.
bool ListProcessModules(DWORD processId, std::vector<std::u16string>& paths)
{
    for (auto& path : VnWinProcessModules(processId))
        if (!path.empty())
            paths.push_back(std::move(path));
    return !paths.empty();
}

bool IsTrustedFile(const std::u16string& path)
{
    // Zero is the success code; every other value counts as not trusted.
    return VnWinVerifyFileTrust(path) == 0;
}

// Compares the bare file name and ignores the folder: C:\a\Foo.dll matches the entry foo.dll. An
// empty set matches nothing.
bool IsAllowedModuleName(const std::u16string& path, const std::set<std::u16string>& names)
{
    const size_t slash = lastSeparator(path);
    const std::u16string file = slash == std::u16string::npos ? path : path.substr(slash + 1);
    for (const auto& name : names)
        if (equalsIgnoringCase(file, name))
            return true;
    return false;
}

bool IsUnderDirectory(const std::u16string& path, const std::u16string& ownExecutable)
{
    const size_t slash = lastSeparator(ownExecutable);
    // An own path without a folder, or with its only separator at the start, gives nothing to
    // compare with, so the answer is false.
    if (slash == std::u16string::npos || slash == 0)
        return false;
    const std::u16string folder = ownExecutable.substr(0, slash);
    if (path.size() < folder.size() || !equalsIgnoringCase(std::u16string_view(path).substr(0, folder.size()), folder))
        return false;
    // The prefix must end at a separator. With the folder C:\App, six characters long,
    // C:\App\a.dll passes, while C:\Apple\a.dll has an l at index 6 and fails.
    return path.size() == folder.size() || path[folder.size()] == u'\\' || path[folder.size()] == u'/';
}

SignerIdentity ReadSignerIdentity(const CWindowsPipeVerifier& verifier)
{
    return SignerIdentity{verifier.SerialText(), verifier.IssuerName(), verifier.SubjectName()};
}

bool MatchesSigner(const SignerIdentity& identity, const SignerIdentity& own, const std::set<std::u16string>& allowed)
{
    if (identity == own)
        return true;
    // The set holds subject names and is matched exactly, case included. When it is empty, only
    // equality with the program's own identity counts.
    return !allowed.empty() && allowed.count(identity.subject) != 0;
}

} // namespace plinth
