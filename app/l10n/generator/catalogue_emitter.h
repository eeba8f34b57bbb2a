#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include "catalogue_model.h"

namespace vn::l10n::gen {

// Writes the C++ of a checked catalogue: "app_localizations.h" with the base class (a getter per
// plain key, a pure method per key with placeholders or installation settings), and per language a
// header and a source with its class ("app_localizations_zh.*" holds the Simplified class and the
// Traditional one deriving from it). Plain texts become a constant table of static UTF-16 literals
// per language behind one set of getters, so a getter allocates nothing and the code compiled per
// language stays small; methods join their pieces in one allocation.
class CatalogueEmitter final {
 public:
  // `nameSpace`: wraps every class (fixture catalogues beside the real one); empty for none.
  explicit CatalogueEmitter(QString nameSpace = {}) : _namespace(std::move(nameSpace)) {}

  // File name -> content, for entries that passed the checker.
  QMap<QString, QByteArray> generate(const QList<Entry>& entries) const;

  // The C++ literal of a text: u"..."_s (or u"..." raw), ASCII only, everything else escaped.
  static QString literal(const QString& text);
  static QString rawLiteral(const QString& text);

 private:
  QByteArray baseHeader(const QList<Entry>& entries) const;
  QByteArray languageHeader(const QList<Entry>& entries, const QString& language) const;
  QByteArray languageSource(const QList<Entry>& entries, const QString& language) const;

  QString _namespace;
};

}  // namespace vn::l10n::gen
