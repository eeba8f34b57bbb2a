#pragma once
// TLS contexts: one OpenSSL context with its method, trust store, optional
// certificate and key, and a name; the registry of named server contexts
// with the server-name switch; and the process-wide choice of whether server
// certificates are verified.

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/reference.h"

#include <map>
#include <string>

struct ssl_ctx_st;

namespace tidestream {

class CSSLctx : public plinth::CReference {
public:
    class IAuthModeHandler {
    public:
        virtual ~IAuthModeHandler() = default;
        virtual void set(int32_t value) = 0;
        // True: server certificates are verified.
        virtual bool get() = 0;
    };

    // server: accepting side. certificate and key: a file path or PEM text.
    // Method types: accepting -1, 0, 1, 2, 6 any version, 3 TLS 1.0, 4 TLS 1.2;
    // connecting -1 to 2 any version, 3 TLS 1.0; anything else gives no context.
    // Without a CA file the built-in roots are trusted. A named accepting-side
    // context is registered with the manager (as default when asked).
    static plinth::CRefObj<CSSLctx> Create(bool server, const char* certificate, const char* key, bool verify,
                                           const char* name, bool makeDefault, int32_t methodType,
                                           const char* caFile);

    ssl_ctx_st* ctx() const { return m_ctx; }
    bool server() const { return m_server; }
    const std::string& name() const { return m_name; }

private:
    CSSLctx() = default;
    ~CSSLctx() override;
    bool LoadCertificate(const char* certificate);
    bool LoadKey(const char* key);
    void LoadTrust(const char* caFile);

    bool m_server = false;
    ssl_ctx_st* m_ctx = nullptr;
    std::string m_name;
};

// The built-in handler: verifies unless told otherwise.
class DefautlAuthModeHandler : public CSSLctx::IAuthModeHandler {
public:
    void set(int32_t value) override { m_value = value; }
    bool get() override { return (m_value & 0xFF) != 0; }

private:
    int32_t m_value = 1;
};

// Installs the process-wide handler (not counted: the installer keeps it
// alive); null restores the built-in one.
void set_auth_mode_handler(CSSLctx::IAuthModeHandler* handler);
CSSLctx::IAuthModeHandler* auth_mode_handler();

class sslctx_manager {
public:
    static sslctx_manager& instance();

    // False for an empty name or no context.
    bool add(const std::string& name, plinth::CRefObj<CSSLctx> context, bool makeDefault);
    // Exact name, else its wildcard form, else the default (may be null).
    plinth::CRefObj<CSSLctx> find(const std::string& name);

    // "a.b.c" -> "*.b.c"; names starting "*." or without '.' stay as they are.
    static std::string wildcard(const std::string& name);

    virtual ~sslctx_manager() = default;

private:
    sslctx_manager() = default;

    plinth::CCrtSection m_lock;
    std::map<std::string, plinth::CRefObj<CSSLctx>> m_contexts;
    plinth::CRefObj<CSSLctx> m_default;
};

} // namespace tidestream
