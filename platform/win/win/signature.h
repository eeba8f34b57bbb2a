#pragma once
// File signatures: a detached CMS file "<file>.p7s" beside each signed file.
// Trust comes from the PEM anchors named by the VN_TRUST_ANCHORS setting.

#include "win/win_api.h"

struct VnFileSigner {
    std::vector<uint8_t> serial;  // most significant byte first
    std::u16string issuer;        // common names
    std::u16string subject;
};

// Reads signer 0 of "<path>.p7s" and its certificate; false when there is none.
VNWIN_API bool VnWinReadFileSigner(const std::u16string& path, VnFileSigner& signer);
// 0 when the signature verifies over the file's bytes and chains to an anchor; else an error code.
VNWIN_API LONG VnWinVerifyFileTrust(const std::u16string& path);
VNWIN_API std::string VnWinNarrowPath(const std::u16string& path);
