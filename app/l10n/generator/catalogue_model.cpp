#include "catalogue_model.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::l10n::gen {

const QStringList& fullLanguages() {
  static const QStringList kLanguages = {u"en"_s, u"id"_s, u"ja"_s, u"ko"_s, u"th"_s, u"vi"_s, u"zh"_s};
  return kLanguages;
}

const Text* Entry::text(const QString& language) const {
  for (const Text& t : texts) {
    if (t.language == language) return &t;
  }
  return nullptr;
}

bool Entry::isOmitted(const QString& language, const QString& param) const {
  if (omitted.value(u"*"_s).contains(param) || omitted.value(language).contains(param)) return true;
  // The Traditional text derives from the Simplified one, and so does what it leaves out.
  return language == kTraditional && omitted.value(kSimplified).contains(param);
}

QString Diagnostic::toString() const {
  QString out = file;
  if (line > 0) out += u':' + QString::number(line);
  out += u": "_s;
  if (!key.isEmpty()) {
    out += key;
    if (!language.isEmpty()) out += u" ["_s + language + u']';
    out += u": "_s;
  } else if (!language.isEmpty()) {
    out += u'[' + language + u"]: "_s;
  }
  return out + message;
}

QString cppName(const QString& name) {
  static const QSet<QString> kWords = {
      u"alignas"_s, u"alignof"_s, u"and"_s, u"and_eq"_s, u"asm"_s, u"auto"_s, u"bitand"_s,
      u"bitor"_s, u"bool"_s, u"break"_s, u"case"_s, u"catch"_s, u"char"_s, u"char8_t"_s,
      u"char16_t"_s, u"char32_t"_s, u"class"_s, u"compl"_s, u"concept"_s, u"const"_s,
      u"consteval"_s, u"constexpr"_s, u"constinit"_s, u"const_cast"_s, u"continue"_s,
      u"co_await"_s, u"co_return"_s, u"co_yield"_s, u"decltype"_s, u"default"_s, u"delete"_s,
      u"do"_s, u"double"_s, u"dynamic_cast"_s, u"else"_s, u"enum"_s, u"explicit"_s, u"export"_s,
      u"extern"_s, u"false"_s, u"float"_s, u"for"_s, u"friend"_s, u"goto"_s, u"if"_s, u"inline"_s,
      u"int"_s, u"long"_s, u"mutable"_s, u"namespace"_s, u"new"_s, u"noexcept"_s, u"not"_s,
      u"not_eq"_s, u"nullptr"_s, u"operator"_s, u"or"_s, u"or_eq"_s, u"private"_s,
      u"protected"_s, u"public"_s, u"register"_s, u"reinterpret_cast"_s, u"requires"_s,
      u"return"_s, u"short"_s, u"signed"_s, u"sizeof"_s, u"static"_s, u"static_assert"_s,
      u"static_cast"_s, u"struct"_s, u"switch"_s, u"template"_s, u"this"_s, u"thread_local"_s,
      u"throw"_s, u"true"_s, u"try"_s, u"typedef"_s, u"typeid"_s, u"typename"_s, u"union"_s,
      u"unsigned"_s, u"using"_s, u"virtual"_s, u"void"_s, u"volatile"_s, u"wchar_t"_s,
      u"while"_s, u"xor"_s, u"xor_eq"_s,
      // Not words of the language, but names the build defines as macros or the class uses.
      u"linux"_s, u"unix"_s, u"major"_s, u"minor"_s, u"emit"_s, u"signals"_s, u"slots"_s};
  return kWords.contains(name) ? name + u'_' : name;
}

}  // namespace vn::l10n::gen
