#pragma once
// Lets the host decide whether the network library checks server certificates.

#include "tidestream/ssl_ctx.h"

namespace wirekits {

class VornicSSLAuthHandler final : public tidestream::CSSLctx::IAuthModeHandler {
public:
    void set(int32_t value) override;
    // True unless the host answers "vn.env.ssl.authmode" with a text other than "0".
    bool get() override;

    // The one handler of this module file.
    static VornicSSLAuthHandler& instance();
};

} // namespace wirekits
