#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include "catalogue_model.h"

namespace vn::l10n::gen {

// Reads one area table into key blocks. Every line that is not a comment, a blank, a key line or
// a language line of the right shape is reported with its file and line; a bad key line drops its
// whole block, so one fault gives one report instead of one per following line.
class TableParser final {
 public:
  TableParser() = default;

  void parse(const QString& file, const QByteArray& content);

  const QList<Entry>& entries() const { return _entries; }
  const QList<Diagnostic>& errors() const { return _errors; }

  // The pieces of a decoded text; placeholders and settings as written, syntax faults appended to
  // `faults` as plain messages.
  static QList<Piece> splitPieces(const QString& text, QStringList* faults);
  // A JSON string literal starting at `text[0]`; the rest of the line must be blank.
  static bool decodeLiteral(QStringView text, QString* value, QString* fault);

 private:
  void parseKeyLine(const QString& line);
  void parseTextLine(const QString& language, const QString& rest);
  void error(const QString& message, const QString& key = {}, const QString& language = {});

  QString _file;
  int _line = 0;
  // The block being read; none before the first key and after a bad key line.
  Entry* _current = nullptr;
  bool _skipping = false;
  QList<Entry> _entries;
  QList<Diagnostic> _errors;
};

}  // namespace vn::l10n::gen
