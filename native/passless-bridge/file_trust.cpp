#include "file_trust.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace passless_bridge {

namespace file_trust_detail {

template <class T, void (*F)(T*)>
struct Free {
  void operator()(T* p) const { F(p); }
};
using Cms = std::unique_ptr<CMS_ContentInfo, Free<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Bio = std::unique_ptr<BIO, Free<BIO, BIO_free_all>>;
using Store = std::unique_ptr<X509_STORE, Free<X509_STORE, X509_STORE_free>>;

// The signer list holds the CMS structure's own certificates: free the list, not them.
void freeSignerList(STACK_OF(X509) * certs) { sk_X509_free(certs); }
using SignerList = std::unique_ptr<STACK_OF(X509), Free<STACK_OF(X509), freeSignerList>>;

// Code above this size is not a login library.
constexpr off_t kMaxFileSize = 256 * 1024 * 1024;

bool readAll(int fd, std::vector<unsigned char>* bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
    return false;
  }
  bytes->resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

class CmsFileTrust final : public FileTrust {
 public:
  bool isTrusted(int fd, const std::string& path) const override {
    std::vector<unsigned char> bytes;
    if (!readAll(fd, &bytes)) {
      return false;
    }
    Bio signatureFile(BIO_new_file((path + ".p7s").c_str(), "rb"));
    if (!signatureFile) {
      return false;
    }
    Cms cms(d2i_CMS_bio(signatureFile.get(), nullptr));
    const char* anchors = std::getenv("VN_TRUST_ANCHORS");
    Store store(X509_STORE_new());
    if (!cms || anchors == nullptr || *anchors == 0 || !store ||
        X509_STORE_load_file(store.get(), anchors) != 1) {
      return false;
    }
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    Bio content(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    if (!content || CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1) {
      return false;
    }
    // Every signer must be a code-signing certificate, not just any certificate of the anchors.
    SignerList signers(CMS_get0_signers(cms.get()));
    if (!signers || sk_X509_num(signers.get()) == 0) {
      return false;
    }
    for (int i = 0; i < sk_X509_num(signers.get()); ++i) {
      X509* signer = sk_X509_value(signers.get(), i);
      if ((X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) == 0 ||
          (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace file_trust_detail

std::unique_ptr<FileTrust> FileTrust::platform() { return std::make_unique<file_trust_detail::CmsFileTrust>(); }

}  // namespace passless_bridge
