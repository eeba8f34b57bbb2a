/*
 * Builds OpenSSL contexts and picks, during a server handshake, which of them serves the name the
 * client sent. Create works in a fixed order: method, callbacks or peer verification, session
 * cache, trust store, then certificate and key; a named server context enters the registry only
 * once all of that has worked. The handshake callback serverNameSwitch looks names up in that same
 * registry, which a lock guards. The decoded built-in roots and the pointer to the handler that
 * decides on verification are likewise shared by the whole process.
 */
#include "tidestream/ssl_ctx.h"

#include "tidestream/ssl_roots.h"
#include "tidestream/ssl_stream.h"

#include "plinth/module_log.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace tidestream {

namespace {

DefautlAuthModeHandler g_defaultAuthMode;
// Atomic, so the handler can be swapped while other threads read the pointer. It starts at the
// built-in handler and is never null.
std::atomic<CSSLctx::IAuthModeHandler*> g_authMode{&g_defaultAuthMode};

// Returns a version-flexible method and reports a fixed version separately, 0 meaning none; Create
// sets that version as both minimum and maximum. Type 4 on the accepting side gives the server
// method with TLS 1.2 pinned, while type 4 on the connecting side gives null, which makes Create
// fail.
const SSL_METHOD* pickMethod(bool server, int32_t methodType, int& pinnedVersion)
{
    pinnedVersion = 0;
    if (server) {
        switch (methodType) {
        case -1: case 0: case 1: case 2: case 6:
            return TLS_server_method();
        case 3:
            pinnedVersion = TLS1_VERSION;
            return TLS_server_method();
        case 4:
            pinnedVersion = TLS1_2_VERSION;
            return TLS_server_method();
        default:
            return nullptr;
        }
    }
    switch (methodType) {
    case -1: case 0: case 1: case 2:
        return TLS_client_method();
    case 3:
        pinnedVersion = TLS1_VERSION;
        return TLS_client_method();
    default:
        return nullptr;
    }
}

// Decides whether an argument is a path or PEM text. Only existence is tested, so a file that
// exists but cannot be read still counts as a path and fails in the OpenSSL loader instead of
// being parsed as PEM.
bool existingFile(const char* path)
{
    return path && *path && ::access(path, F_OK) == 0;
}

// OpenSSL calls this during a server handshake, with the context the connection was made from as
// arg. That context stays in use if its own name matches: one named "*.b.c" accepts "a.b.c"
// through the wildcard comparison.
int serverNameSwitch(SSL* ssl, int* /*alert*/, void* arg)
{
    auto* self = static_cast<CSSLctx*>(arg);
    const char* sent = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    if (self && !self->name().empty() && sent) {
        if (strcasecmp(sent, self->name().c_str()) == 0 ||
            strcasecmp(sslctx_manager::wildcard(sent).c_str(), self->name().c_str()) == 0)
            return SSL_TLSEXT_ERR_OK;
    }
    // A client that sent no name looks up an empty one, which add never stores, so it gets the
    // default context. With no default the answer is NOACK and the handshake goes on with the
    // present context.
    const plinth::CRefObj<CSSLctx> found = sslctx_manager::instance().find(sent ? sent : "");
    if (!found)
        return SSL_TLSEXT_ERR_NOACK;
    // The connection takes its own reference to the new context, so found may be released on
    // return.
    SSL_set_SSL_CTX(ssl, found->ctx());
    return SSL_TLSEXT_ERR_OK;
}

void serverInfo(const SSL* ssl, int where, int /*ret*/)
{
    if (where & SSL_CB_HANDSHAKE_START) {
        if (auto* stream = static_cast<CSSLStream*>(SSL_get_ex_data(ssl, 0)))
            stream->OnHandshakeStart();
    }
    if (where & SSL_CB_HANDSHAKE_DONE)
        std::fputs("handshake done\n", stdout);
}

// The built-in roots decoded once for the process: every connection makes
// its own context, and decoding the whole list each time showed in the
// profile of HTTPS connects. A root that does not decode stays null, so each
// context still logs it. The certificates live until exit.
const std::vector<X509*>& decodedRoots()
{
    static const std::vector<X509*> roots = [] {
        std::size_t count = 0;
        const SslRoot* table = ssl_builtin_roots(&count);
        std::vector<X509*> decoded(count, nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a local
            // copy and the table entry keeps its start.
            const unsigned char* der = table[i].der;
            decoded[i] = d2i_X509(nullptr, &der, static_cast<long>(table[i].length));
        }
        ERR_clear_error();
        return decoded;
    }();
    return roots;
}

} // namespace

// Affects streams that make their context afterwards: InitSSL asks the handler only when it
// creates one, so existing contexts keep their setting.
void set_auth_mode_handler(CSSLctx::IAuthModeHandler* handler)
{
    g_authMode = handler ? handler : &g_defaultAuthMode;
}

CSSLctx::IAuthModeHandler* auth_mode_handler()
{
    return g_authMode.load();
}

CSSLctx::~CSSLctx()
{
    // Null when Create could not make a context. Freeing drops just this object's reference;
    // connections made from the context hold their own.
    if (m_ctx)
        SSL_CTX_free(m_ctx);
}

// A CA file replaces the built-in roots rather than adding to them.
void CSSLctx::LoadTrust(const char* caFile)
{
    if (caFile) {
        // An unreadable file leaves the store empty; the context is still made.
        SSL_CTX_load_verify_locations(m_ctx, caFile, nullptr);
        ERR_clear_error();
        return;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(m_ctx);
    const std::vector<X509*>& roots = decodedRoots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // The store takes its own reference, so the certificate stays owned by the process-wide
        // list as well. A null root counts as ret 0.
        const int ret = roots[i] ? X509_STORE_add_cert(store, roots[i]) : 0;
        if (ret != 1)
            plinth::module_log(4, "[CSSLctx::Create] parse sslroots error index=%d, ret=%d (CSSLctx::Create)",
                               static_cast<int>(i), ret);
    }
    ERR_clear_error();
}

bool CSSLctx::LoadCertificate(const char* certificate)
{
    int result = 0;
    if (existingFile(certificate)) {
        result = SSL_CTX_use_certificate_chain_file(m_ctx, certificate);
    } else if (certificate && *certificate) {
        // PEM text is read from memory: the leaf, then any chain behind it.
        BIO* bio = BIO_new_mem_buf(certificate, -1);
        X509* leaf = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        // The context takes its own reference to the leaf, which is why the leaf is freed below on
        // success too.
        if (leaf && SSL_CTX_use_certificate(m_ctx, leaf) == 1) {
            result = 1;
            SSL_CTX_clear_chain_certs(m_ctx);
            while (X509* link = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
                // On success the context owns the link, so only a rejected one is freed here.
                if (SSL_CTX_add0_chain_cert(m_ctx, link) != 1) {
                    X509_free(link);
                    result = 0;
                    break;
                }
            }
            // The end of the text ends the chain; anything else is an error.
            const unsigned long last = ERR_peek_last_error();
            if (result == 1 && last != 0 && ERR_GET_REASON(last) != PEM_R_NO_START_LINE)
                result = 0;
            else if (result == 1)
                ERR_clear_error();
        }
        X509_free(leaf);
        BIO_free(bio);
    }
    if (result != 1) {
        ERR_print_errors_fp(stdout);
        return false;
    }
    return true;
}

bool CSSLctx::LoadKey(const char* key)
{
    int result = 0;
    if (existingFile(key)) {
        result = SSL_CTX_use_PrivateKey_file(m_ctx, key, SSL_FILETYPE_PEM);
    } else {
        BIO* bio = BIO_new_mem_buf(key, -1);
        if (!bio) {
            ERR_raise(ERR_LIB_SSL, ERR_R_BUF_LIB);
        } else {
            EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
            if (!pkey)
                ERR_raise(ERR_LIB_SSL, ERR_R_PEM_LIB);
            else
                result = SSL_CTX_use_PrivateKey(m_ctx, pkey);
            // The context holds its own reference by now; freeing a null key does nothing.
            EVP_PKEY_free(pkey);
            BIO_free(bio);
        }
    }
    if (result != 1) {
        ERR_print_errors_fp(stdout);
        return false;
    }
    return true;
}

plinth::CRefObj<CSSLctx> CSSLctx::Create(bool server, const char* certificate, const char* key, bool verify,
                                         const char* name, bool makeDefault, int32_t methodType, const char* caFile)
{
    // Held by a counted reference from the start, so each early return below also releases the
    // OpenSSL context.
    plinth::CRefObj<CSSLctx> context(new CSSLctx());
    if (name)
        context->m_name = name;
    int pinned = 0;
    const SSL_METHOD* method = pickMethod(server, methodType, pinned);
    context->m_ctx = method ? SSL_CTX_new(method) : nullptr;
    if (!context->m_ctx)
        return nullptr;
    SSL_CTX* ctx = context->m_ctx;
    if (pinned != 0) {
        SSL_CTX_set_min_proto_version(ctx, pinned);
        SSL_CTX_set_max_proto_version(ctx, pinned);
    }
    // verify counts only for connecting contexts. An accepting one gets the name switch and the
    // handshake callback instead.
    if (server) {
        SSL_CTX_set_tlsext_servername_callback(ctx, &serverNameSwitch);
        SSL_CTX_set_tlsext_servername_arg(ctx, context.get());
        SSL_CTX_set_info_callback(ctx, &serverInfo);
    } else if (verify) {
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    }
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_BOTH);
    SSL_CTX_sess_set_cache_size(ctx, 100);
    context->m_server = server;

    context->LoadTrust(caFile);

    if (certificate) {
        if (!context->LoadCertificate(certificate))
            return nullptr;
        if (key && !context->LoadKey(key))
            return nullptr;
        if (server && key && SSL_CTX_check_private_key(ctx) <= 0)
            return nullptr;
    }
    // Registered last, so the handshake callback never finds a half-loaded context. add refuses an
    // empty name, yet the context is still returned.
    if (name && server)
        sslctx_manager::instance().add(name, context, makeDefault);
    return context;
}

// ---- named server contexts

sslctx_manager& sslctx_manager::instance()
{
    static sslctx_manager* manager = new sslctx_manager(); // outlives every context user
    return *manager;
}

bool sslctx_manager::add(const std::string& name, plinth::CRefObj<CSSLctx> context, bool makeDefault)
{
    if (name.empty() || !context)
        return false;
    plinth::CAutoLock guard(m_lock);
    // A second context under the same name replaces the first; whoever still holds the old one
    // keeps it alive.
    m_contexts[name] = context;
    if (makeDefault)
        m_default = context;
    return true;
}

// With only "*.b.c" registered, "a.b.c" misses the exact lookup and hits on its wildcard form.
// "x.a.b.c" becomes "*.a.b.c", misses again and gets the default, since only the first label is
// replaced.
plinth::CRefObj<CSSLctx> sslctx_manager::find(const std::string& name)
{
    plinth::CAutoLock guard(m_lock);
    auto it = m_contexts.find(name);
    if (it != m_contexts.end())
        return it->second;
    it = m_contexts.find(wildcard(name));
    if (it != m_contexts.end())
        return it->second;
    return m_default;
}

std::string sslctx_manager::wildcard(const std::string& name)
{
    if (name.rfind("*.", 0) == 0)
        return name;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return name;
    return "*" + name.substr(dot);
}

} // namespace tidestream
