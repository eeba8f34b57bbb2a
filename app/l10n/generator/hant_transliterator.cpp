#include "hant_transliterator.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace vn::l10n::gen {

struct HantTransliterator::Impl {
  std::unique_ptr<icu::Transliterator> transliterator;
};

HantTransliterator::HantTransliterator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> transliterator(
      icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transliterator) {
    _error = QString::fromLatin1(u_errorName(status));
    return;
  }
  _impl = std::make_unique<Impl>(Impl{std::move(transliterator)});
}

HantTransliterator::~HantTransliterator() = default;

QString HantTransliterator::toTraditional(const QString& simplified) const {
  icu::UnicodeString text(reinterpret_cast<const UChar*>(simplified.utf16()), int32_t(simplified.size()));
  _impl->transliterator->transliterate(text);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace vn::l10n::gen
