#include "catalogue_checker.h"

#include <QtCore/QHash>

#include "hant_transliterator.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::l10n::gen {
namespace {

QString shorten(const QString& text) {
  QString out = text.left(40);
  out.replace(u'\n', u"\\n"_s);
  return text.size() > 40 ? out + u"..."_s : out;
}

}  // namespace

QList<Diagnostic> CatalogueChecker::check(const QList<Entry>& entries) const {
  QList<Diagnostic> out;
  QHash<QString, const Entry*> byName;
  static const QSet<QString> kTaken = {u"localeName"_s, u"of"_s, u"delegate"_s};
  for (const Entry& entry : entries) {
    const QString member = cppName(entry.key);
    if (kTaken.contains(member)) {
      out << Diagnostic{entry.file, entry.line, entry.key, {},
                        u"the name is taken by the catalogue's own members"_s};
    } else if (const Entry* first = byName.value(member)) {
      out << Diagnostic{entry.file, entry.line, entry.key, {},
                        (first->key == entry.key ? u"key written twice; first at "_s
                                                 : u"key gives the same C++ name as "_s + first->key + u" at "_s) +
                            first->file + u':' + QString::number(first->line)};
    } else {
      byName.insert(member, &entry);
    }
    checkEntry(entry, out);
  }
  return out;
}

void CatalogueChecker::checkEntry(const Entry& entry, QList<Diagnostic>& out) const {
  auto report = [&](int line, const QString& language, const QString& message) {
    out << Diagnostic{entry.file, line, entry.key, language, message};
  };
  for (const QString& language : fullLanguages()) {
    if (entry.text(language) == nullptr) {
      report(entry.line, language, u"missing (every key needs a text in en id ja ko th vi zh)"_s);
    }
  }
  for (const Text& text : entry.texts) {
    if (text.value.isEmpty()) report(text.line, text.language, u"empty text"_s);
    QSet<QString> used;
    for (const Piece& piece : text.pieces) {
      if (piece.kind == Piece::Kind::placeholder) {
        used.insert(piece.text);
      } else if (piece.kind == Piece::Kind::setting && _settings != nullptr &&
                 !_settings->contains(piece.text + u'/' + piece.settingKey)) {
        report(text.line, text.language,
               u"{$"_s + piece.text + u'.' + piece.settingKey +
                   u"} is not an installation setting (add it to a fragment under cmake/install-settings)"_s);
      }
    }
    for (const QString& name : used) {
      bool declared = false;
      for (const Param& p : entry.params) declared = declared || p.name == name;
      if (!declared) report(text.line, text.language, u"uses undeclared placeholder {"_s + name + u'}');
    }
    for (const Param& p : entry.params) {
      const bool markedHere = entry.omitted.value(u"*"_s).contains(p.name) ||
                              entry.omitted.value(text.language).contains(p.name);
      if (!used.contains(p.name) && !entry.isOmitted(text.language, p.name)) {
        report(text.line, text.language, u"drops placeholder {"_s + p.name + u"} without an omit mark"_s);
      } else if (used.contains(p.name) && markedHere) {
        report(text.line, text.language, u"uses {"_s + p.name + u"}, which its omit mark says it leaves out"_s);
      }
    }
  }
  const Text* simplified = entry.text(kSimplified);
  if (simplified == nullptr) return;
  if (const Text* traditional = entry.text(kTraditional)) {
    if (traditional->value == simplified->value) {
      report(traditional->line, kTraditional,
             u"equals its zh text; leave the line out and the Traditional table shows the zh text"_s);
    }
    return;
  }
  const QString converted = _hant.toTraditional(simplified->value);
  if (converted != simplified->value) {
    report(entry.line, kTraditional,
           u"missing: ICU's Hans-Hant transliteration changes the zh text (to \""_s + shorten(converted) +
               u"\"); write the Taiwan text"_s);
  }
}

}  // namespace vn::l10n::gen
