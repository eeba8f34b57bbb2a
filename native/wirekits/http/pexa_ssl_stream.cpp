#include "http/pexa_stream.h"

#include "tidestream/ssl_roots.h"

#include "plinth/module_log.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cstdio>

namespace pexa {

namespace {

// TLS records travel through the layer below, so a proxy tunnel carries them
// like any other bytes and sends keep the layer's no-signal behaviour.
int layer_bio_write(BIO* bio, const char* data, int length)
{
    auto* lower = static_cast<istream*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    return lower ? lower->write(data, length) : -1;
}

int layer_bio_read(BIO* bio, char* buffer, int size)
{
    auto* lower = static_cast<istream*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    return lower ? lower->read(buffer, size) : -1;
}

long layer_bio_ctrl(BIO* /*bio*/, int command, long /*number*/, void* /*pointer*/)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

BIO_METHOD* layer_bio_method()
{
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "pexa layer");
        BIO_meth_set_write(m, &layer_bio_write);
        BIO_meth_set_read(m, &layer_bio_read);
        BIO_meth_set_ctrl(m, &layer_bio_ctrl);
        return m;
    }();
    return method;
}

void add_builtin_roots(SSL_CTX* ctx)
{
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    std::size_t count = 0;
    const tidestream::SslRoot* roots = tidestream::ssl_builtin_roots(&count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* der = roots[i].der;
        X509* cert = d2i_X509(nullptr, &der, static_cast<long>(roots[i].length));
        if (cert)
            X509_STORE_add_cert(store, cert);
        X509_free(cert);
    }
    ERR_clear_error();
}

bool is_ip_text(const std::string& text)
{
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

} // namespace

ssl_stream::ssl_stream(istream* lower, const std::string& hostName) : m_lower(lower), m_hostName(hostName)
{
    bottom = lower->bottom;
    lower->upper = this;
}

ssl_stream::~ssl_stream()
{
    if (m_ssl) {
        if (m_done)
            SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    SSL_CTX_free(m_ctx);
}

int32_t ssl_stream::read(void* buffer, int32_t size)
{
    if (!m_ssl)
        return -1;
    return SSL_read(m_ssl, buffer, size);
}

int32_t ssl_stream::write(const void* data, int32_t length)
{
    if (!m_ssl)
        return -1;
    const int result = SSL_write(m_ssl, data, length);
    if (result < 0) {
        plinth::module_log(4, "[libscoket] SSL_get_error -> %d", SSL_get_error(m_ssl, result));
        return -1;
    }
    return result;
}

int32_t ssl_stream::open()
{
    m_done = false;
    if (!m_ctx) {
        m_ctx = SSL_CTX_new(TLS_client_method());
        if (!m_ctx)
            return -1;
        add_builtin_roots(m_ctx);
    }
    SSL_CTX_set_session_cache_mode(m_ctx, SSL_SESS_CACHE_BOTH);
    SSL_CTX_sess_set_cache_size(m_ctx, 100);
    if (m_ssl)
        SSL_free(m_ssl);
    m_ssl = SSL_new(m_ctx);
    BIO* bio = m_ssl ? BIO_new(layer_bio_method()) : nullptr;
    if (!bio) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
        return -1;
    }
    BIO_set_data(bio, m_lower.get());
    BIO_set_init(bio, 1);
    SSL_set_bio(m_ssl, bio, bio);

    SSL_set_verify(m_ssl, SSL_VERIFY_PEER, nullptr);
    if (is_ip_text(m_hostName)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_hostName.c_str());
    } else {
        SSL_set_tlsext_host_name(m_ssl, m_hostName.c_str());
        SSL_set1_host(m_ssl, m_hostName.c_str());
    }
    if (SSL_connect(m_ssl) != 1) {
        ERR_print_errors_fp(stderr);
        // Closing this layer changes nothing by itself: the failure is the result.
        close(0);
        return -1;
    }
    plinth::module_log(1, "[libsocket] Connected with %s encryption", SSL_get_cipher(m_ssl));
    m_done = true;
    return 0;
}

plinth::CRefObj<istream> make_ssl_stream(istream* lower, const std::string& hostName)
{
    return plinth::CRefObj<istream>(new ssl_stream(lower, hostName));
}

} // namespace pexa
