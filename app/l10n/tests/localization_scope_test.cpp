#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "l10n.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;

namespace {

// A label that reads its text again when the language changes, as kit widgets do.
class ProceedLabel final : public QLabel {
 public:
  explicit ProceedLabel(QWidget* parent = nullptr) : QLabel(parent) { retranslate(); }
  int languageChanges = 0;

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) {
      ++languageChanges;
      retranslate();
    }
    QLabel::changeEvent(event);
  }

 private:
  void retranslate() { setText(getLocalizations(this).proceedImmediately()); }
};

TEST(LocalizationScope, ResolvesAgainstTheSupportedLocales) {
  struct Case {
    QString locale;
    QString localeName;
  };
  const Case cases[] = {
      {u"fr"_s, u"en"_s},       {u"xx"_s, u"en"_s},    {u"iw"_s, u"en"_s},    {QString(), u"en"_s},
      {u"en_GB"_s, u"en"_s},    {u"in"_s, u"id"_s},    {u"ja_JP"_s, u"ja"_s}, {u"zh_TW"_s, u"zh_TW"_s},
      {u"zh_HK"_s, u"zh"_s},    {u"zh_Hant"_s, u"zh"_s}, {u"th"_s, u"th"_s},  {u"zh_CN"_s, u"zh"_s},
  };
  for (const Case& c : cases) {
    // No error for languages without a table: the scope never asks the loader for them.
    const LocalizationScope scope(Locale::fromString(c.locale));
    EXPECT_EQ(scope.localizations().localeName(), c.localeName) << c.locale.toStdString();
    EXPECT_EQ(l10n().localeName(), c.localeName) << c.locale.toStdString();
  }
  EXPECT_EQ(LocalizationScope::current(), nullptr);
  EXPECT_EQ(l10n().localeName(), u"zh"_s);
}

TEST(LocalizationScope, WidgetsSeeTheScopeOnlyWhileItExists) {
  QWidget widget;
  EXPECT_EQ(AppLocalizations::of(&widget), nullptr);
  EXPECT_EQ(getLocalizations(&widget).localeName(), u"zh"_s);
  {
    const LocalizationScope scope(Locale(u"ko"));
    ASSERT_NE(AppLocalizations::of(&widget), nullptr);
    EXPECT_EQ(AppLocalizations::of(&widget)->localeName(), u"ko"_s);
    EXPECT_EQ(getLocalizations(&widget).localeName(), u"ko"_s);
    // The fixed Chinese table stays Chinese whatever the current language.
    EXPECT_EQ(l10nZh().localeName(), u"zh"_s);
  }
  EXPECT_EQ(AppLocalizations::of(&widget), nullptr);
}

TEST(LocalizationScope, ChangeOfLanguageReachesEveryWidgetOnce) {
  LocalizationScope scope(Locale(u"zh"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* top = new ProceedLabel;
  auto* inner = new QWidget;
  auto* nested = new ProceedLabel(inner);
  layout->addWidget(top);
  layout->addWidget(inner);
  ProceedLabel hidden;  // a second top-level window, never shown
  EXPECT_EQ(top->text(), app_localizations_tables::zh().proceedImmediately());
  EXPECT_NE(top->text(), u"Go Now"_s);

  int signals = 0;
  QObject::connect(&scope, &LocalizationScope::localizationsChanged, [&] { ++signals; });
  scope.setLocale(Locale(u"en"));
  EXPECT_EQ(top->text(), u"Go Now"_s);
  EXPECT_EQ(nested->text(), u"Go Now"_s);
  EXPECT_EQ(hidden.text(), u"Go Now"_s);
  EXPECT_EQ(top->languageChanges, 1);
  EXPECT_EQ(nested->languageChanges, 1);
  EXPECT_EQ(hidden.languageChanges, 1);
  EXPECT_EQ(signals, 1);

  // Another English locale keeps the same table: nobody has to read again.
  scope.setLocale(Locale(u"en", u"GB"));
  EXPECT_EQ(top->languageChanges, 1);
  EXPECT_EQ(signals, 0 + 1);
  EXPECT_EQ(scope.locale(), Locale(u"en", u"GB"));

  scope.setLocale(Locale(u"zh", u"TW"));
  EXPECT_EQ(nested->text(), app_localizations_tables::zhTw().proceedImmediately());
  EXPECT_EQ(nested->languageChanges, 2);
}

}  // namespace
