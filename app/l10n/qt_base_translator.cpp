#include "qt_base_translator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QtBaseTranslator* QtBaseTranslator::instance() {
  static QPointer<QtBaseTranslator> translator;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  if (translator.isNull()) {
    // Empty when installed, so the application tells no widget of it.
    translator = new QtBaseTranslator(app);
    QCoreApplication::installTranslator(translator.data());
  }
  return translator.data();
}

bool QtBaseTranslator::setLocale(const vn::l10n::Locale& locale, const QString& folder) {
  // Simplified Chinese without a country is Qt's "zh_CN"; Qt's locale fills in the usual country
  // and script, and the loader tries "qtbase_zh_Hans_CN", "qtbase_zh_CN", "qtbase_zh" in turn.
  const QString name = locale.hasCountry() ? locale.languageCode() + u'_' + locale.countryCode() : locale.languageCode();
  if (locale.languageCode() == u"en"_s) {
    // Qt's texts are written in English.
    clear();
    return true;
  }
  const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto texts = std::make_shared<QTranslator>();
  const bool found = texts->load(QLocale(name), u"qtbase"_s, u"_"_s, from) && !texts->isEmpty();
  if (!found) {
    VnLogger::info(u"[qt_base_translator] [setLocale] No Qt texts for "_s + name + u"; Qt's English texts are shown"_s);
    texts.reset();
  }
  const QMutexLocker lock(&_mutex);
  _texts = std::move(texts);
  return found;
}

void QtBaseTranslator::clear() {
  const QMutexLocker lock(&_mutex);
  _texts.reset();
}

QString QtBaseTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                    int n) const {
  std::shared_ptr<QTranslator> texts;
  {
    const QMutexLocker lock(&_mutex);
    texts = _texts;
  }
  return texts ? texts->translate(context, sourceText, disambiguation, n) : QString();
}

bool QtBaseTranslator::isEmpty() const {
  const QMutexLocker lock(&_mutex);
  return !_texts;
}
