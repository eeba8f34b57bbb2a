// Detached CMS signatures through OpenSSL.
#include "win/signature.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr LONG kTrustNoSignature = 0x800B0100;  // no signature was present
constexpr LONG kTrustBadDigest = 0x80096010;    // the signature does not match the file
constexpr LONG kTrustUntrustedRoot = 0x800B0109;

template <class T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;

void freeCertStack(STACK_OF(X509) * certs)
{
    sk_X509_pop_free(certs, X509_free);
}

std::u16string fromUtf8(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < text.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12)
                 | ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6)
                 | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6)
                 | (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            n = 2;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

std::u16string commonName(X509_NAME* name)
{
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return {};
    std::u16string out = fromUtf8(std::string(reinterpret_cast<char*>(utf8), static_cast<size_t>(length)));
    OPENSSL_free(utf8);
    return out;
}

CmsPtr loadSignature(const std::string& file)
{
    BioPtr in(BIO_new_file((file + ".p7s").c_str(), "rb"));
    if (!in)
        return {};
    return CmsPtr(d2i_CMS_bio(in.get(), nullptr));
}

} // namespace

std::string VnWinNarrowPath(const std::u16string& path)
{
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        char32_t cp = path[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < path.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (path[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool VnWinReadFileSigner(const std::u16string& path, VnFileSigner& signer)
{
    CmsPtr cms = loadSignature(VnWinNarrowPath(path));
    if (!cms)
        return false;
    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
    if (!infos || sk_CMS_SignerInfo_num(infos) < 1)
        return false;
    CMS_SignerInfo* info = sk_CMS_SignerInfo_value(infos, 0);
    std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertStack>> certs(CMS_get1_certs(cms.get()));
    if (!certs)
        return false;
    for (int i = 0; i < sk_X509_num(certs.get()); ++i) {
        X509* cert = sk_X509_value(certs.get(), i);
        if (CMS_SignerInfo_cert_cmp(info, cert) != 0)
            continue;
        BIGNUM* number = ASN1_INTEGER_to_BN(X509_get_serialNumber(cert), nullptr);
        if (!number)
            return false;
        signer.serial.assign(static_cast<size_t>(BN_num_bytes(number)), 0);
        BN_bn2bin(number, signer.serial.data());
        BN_free(number);
        signer.issuer = commonName(X509_get_issuer_name(cert));
        signer.subject = commonName(X509_get_subject_name(cert));
        return true;
    }
    return false;
}

LONG VnWinVerifyFileTrust(const std::u16string& path)
{
    const std::string file = VnWinNarrowPath(path);
    CmsPtr cms = loadSignature(file);
    if (!cms)
        return kTrustNoSignature;
    StorePtr store(X509_STORE_new());
    const char* anchors = std::getenv("VN_TRUST_ANCHORS");
    if (!store || !anchors || !*anchors || X509_STORE_load_file(store.get(), anchors) != 1)
        return kTrustUntrustedRoot;
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    BioPtr content(BIO_new_file(file.c_str(), "rb"));
    if (!content)
        return kTrustBadDigest;
    if (CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1)
        return kTrustBadDigest;
    return 0;
}
