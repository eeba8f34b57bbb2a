#pragma once

#include <QtCore/QMutex>
#include <QtCore/QTranslator>

#include <memory>

#include "l10n_locale.h"

// Qt's own texts (the file picker's labels and buttons, the edit fields' menus) in the engine's
// language, from the "qtbase" catalogues Qt installs in its translations folder.
//
// One translator per process stays installed in the application; a change of language swaps the
// catalogue it reads behind it. Installing or loading a translator would send every widget a
// language change of its own, after the one the text scope already sent, so each screen would
// rebuild twice; the swap sends nothing and the scope's change event serves both.
class QtBaseTranslator final : public QTranslator {
  Q_OBJECT

 public:
  // The process's translator, installed in the application at first use; none without one.
  static QtBaseTranslator* instance();

  // Reads the catalogue of `locale` from `folder` (Qt's translations folder when empty). A
  // language Qt has no catalogue for leaves Qt's English texts; false then (true for English).
  bool setLocale(const vn::l10n::Locale& locale, const QString& folder = {});
  // Back to Qt's English texts.
  void clear();

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override;

 private:
  explicit QtBaseTranslator(QObject* parent) : QTranslator(parent) {}

  mutable QMutex _mutex;
  std::shared_ptr<QTranslator> _texts;
};
