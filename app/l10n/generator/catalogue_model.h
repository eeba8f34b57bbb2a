#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What the catalogue generator reads from the area tables (the form is described in
// app/l10n/README.md) and what it reports about them.
namespace vn::l10n::gen {

// The seven languages every key must have, in the order their lines are written; the Traditional
// Chinese line, when there is one, comes last.
const QStringList& fullLanguages();
inline const QString kTraditional = QStringLiteral("zh_TW");
inline const QString kSimplified = QStringLiteral("zh");

enum class ParamType { integer, text, value };

struct Param {
  QString name;
  ParamType type = ParamType::text;
};

// One run of a text: constant characters, a placeholder, or an installation setting.
struct Piece {
  enum class Kind { literal, placeholder, setting };
  Kind kind = Kind::literal;
  QString text;        // the characters, the placeholder's name, or the setting's section
  QString settingKey;  // the setting's key
};

struct Text {
  QString language;
  QString value;  // decoded, braces as written
  QList<Piece> pieces;
  int line = 0;
};

struct Entry {
  QString file;
  int line = 0;
  QString key;
  bool isMethod = false;
  QList<Param> params;
  // Language ("*" for all) -> placeholders that language leaves out on purpose.
  QMap<QString, QSet<QString>> omitted;
  QList<Text> texts;  // in the order written

  const Text* text(const QString& language) const;
  bool isOmitted(const QString& language, const QString& param) const;
};

struct Diagnostic {
  QString file;
  int line = 0;
  QString key;
  QString language;
  QString message;

  // "file:line: key [language]: message", the parts that are known.
  QString toString() const;
};

// The C++ name of a key or parameter: the name itself, or with "_" appended where it is a word of
// the language ("delete" -> "delete_").
QString cppName(const QString& name);

}  // namespace vn::l10n::gen
