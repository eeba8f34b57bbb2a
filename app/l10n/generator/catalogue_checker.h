#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include "catalogue_model.h"

namespace vn::l10n::gen {

class HantTransliterator;

// The rules a parsed catalogue must keep before code is generated from it, each fault reported
// with the file, line, key and language it concerns:
// - every key has a text in each of the seven full languages, none of them empty;
// - a text uses only declared placeholders, and leaves one out only where an omit mark says so;
// - a key is written once in the whole catalogue;
// - a Traditional text differs from its Simplified one, and exists wherever ICU's Hans-Hant
//   transliteration changes the Simplified text;
// - every {$section.key} names an installation setting, when the settings are given.
class CatalogueChecker final {
 public:
  // `settings`: "section/key" of every installation setting, or none to skip that rule.
  CatalogueChecker(const HantTransliterator& hant, const QSet<QString>* settings)
      : _hant(hant), _settings(settings) {}

  QList<Diagnostic> check(const QList<Entry>& entries) const;

 private:
  void checkEntry(const Entry& entry, QList<Diagnostic>& out) const;

  const HantTransliterator& _hant;
  const QSet<QString>* _settings;
};

}  // namespace vn::l10n::gen
