#pragma once
// The signature of one file and the peer facts the pipe check needs.

#include "win/signature.h"

#include <set>
#include <string>
#include <vector>

namespace plinth {

struct SignerIdentity {
    std::u16string serial;
    std::u16string issuer;
    std::u16string subject;
    bool operator==(const SignerIdentity&) const = default;
};

class CWindowsPipeVerifier {
public:
    bool Load(const std::u16string& path);
    std::u16string SerialText() const;
    std::u16string IssuerName() const { return loaded_ ? signer_.issuer : std::u16string(); }
    std::u16string SubjectName() const { return loaded_ ? signer_.subject : std::u16string(); }

    // Bytes from the most significant on, each "%02x ".
    static std::u16string FormatSerial(const std::vector<uint8_t>& serial);

private:
    std::u16string path_;
    VnFileSigner signer_;
    bool loaded_ = false;
};

std::u16string GetPeerImagePath(HANDLE pipe);
bool GetPeerProcessId(HANDLE pipe, DWORD& processId);
bool ListProcessModules(DWORD processId, std::vector<std::u16string>& paths);
bool IsTrustedFile(const std::u16string& path);
bool IsAllowedModuleName(const std::u16string& path, const std::set<std::u16string>& names);
bool IsUnderDirectory(const std::u16string& path, const std::u16string& ownExecutable);
SignerIdentity ReadSignerIdentity(const CWindowsPipeVerifier& verifier);
bool MatchesSigner(const SignerIdentity& identity, const SignerIdentity& own, const std::set<std::u16string>& allowed);

} // namespace plinth
