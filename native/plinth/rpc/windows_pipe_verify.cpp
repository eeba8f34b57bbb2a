// The peer check of a listening pipe instance.
#include "plinth/logger/flogger.h"
#include "plinth/rpc/windows_pipe.h"
#include "plinth/rpc/windows_pipe_service.h"
#include "plinth/rpc/windows_pipe_verifier.h"

namespace plinth {

namespace {
constexpr char kVerifySource[] = "plinth/rpc/WindowsPipe";
constexpr char kVerifyFunction[] = "CWindowsPipe::Verify";
}

bool CWindowsPipe::Verify()
{
    const std::u16string peerPath = GetPeerImagePath(pipe_);
    WCHAR ownBuffer[260];
    const DWORD ownLength = GetModuleFileNameW(nullptr, ownBuffer, 260);
    const std::u16string ownPath(ownBuffer, ownLength);
    CWindowsPipeVerifier own;
    if (peerPath.empty() || ownLength == 0 || !own.Load(ownPath))
        return false;
    auto* service = static_cast<CRpcServiceBase*>(service_);
    const std::set<std::u16string> allowed = service->AllowedSigners();

    CWindowsPipeVerifier peer;
    if (peer.Load(peerPath)) {
        FLOG_DEBUG(kVerifySource, kVerifyFunction, "[WindowPipe] peer sign name %s @ %d",
                   VnWinNarrowPath(peer.SubjectName()).c_str(), __LINE__);
        FLOG_DEBUG(kVerifySource, kVerifyFunction, "[WindowPipe] self sign name %s @ %d",
                   VnWinNarrowPath(own.SubjectName()).c_str(), __LINE__);
        // A signature copied from another file names the right publisher but
        // does not verify over this file's bytes, so it is checked here too.
        const bool trusted = IsTrustedFile(peerPath);
        if (trusted && MatchesSigner(ReadSignerIdentity(peer), ReadSignerIdentity(own), allowed))
            return true;
        FLOG_ERROR(kVerifySource, kVerifyFunction, "[WindowPipe] verify peer signature(%s) fail @ %d",
                   VnWinNarrowPath(peer.SubjectName()).c_str(), __LINE__);
        return false;
    }

    const SignerIdentity ownIdentity = ReadSignerIdentity(own);
    DWORD pid = 0;
    if (!GetPeerProcessId(pipe_, pid)) {
        FLOG_ERROR(kVerifySource, kVerifyFunction, "[WindowPipe] get peer pid fail @ %d", __LINE__);
        return false;
    }
    std::vector<std::u16string> modules;
    if (!ListProcessModules(pid, modules)) {
        FLOG_ERROR(kVerifySource, kVerifyFunction, "[WindowPipe] enum peer modules fail, pid=%u @ %d", pid, __LINE__);
        return false;
    }
    const std::set<std::u16string> allowedModules = service->AllowedModules();
    for (const auto& module : modules) {
        if (!IsAllowedModuleName(module, allowedModules) || !IsUnderDirectory(module, ownPath)
            || !IsTrustedFile(module))
            continue;
        CWindowsPipeVerifier verifier;
        if (!verifier.Load(module) || !MatchesSigner(ReadSignerIdentity(verifier), ownIdentity, allowed))
            continue;
        FLOG_DEBUG(kVerifySource, kVerifyFunction, "[WindowPipe] peer module signature allowed: %s @ %d",
                   VnWinNarrowPath(verifier.SubjectName()).c_str(), __LINE__);
        return true;
    }
    FLOG_ERROR(kVerifySource, kVerifyFunction, "[WindowPipe] get peer signature fail @ %d", __LINE__);
    return false;
}

} // namespace plinth
