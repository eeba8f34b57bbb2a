#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

class LanguageText;
class QWidget;

// Texts that arrive in several languages at once (a map from the back end's language codes to
// texts).
class LanguageUtils final {
 public:
  LanguageUtils() = delete;

  // The text for the language of the scope above `context`: under that language's back-end code
  // ("en" for a language outside the table), else under "en", else the empty text.
  static QString getLanguageText(const QWidget* context, const QVariantMap& languageText);
  // The same lookup over a message read with LanguageText.fromJson.
  static QString getLanguageText(const QWidget* context, const LanguageText& languageText);
};
