#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "catalogue_test_support.h"
#include "l10n.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;

namespace {

// A label that reads its text again when the language changes, as kit widgets do.
class KeyLabel final : public QLabel {
 public:
  using Text = std::function<QString(const AppLocalizations&)>;
  explicit KeyLabel(Text text, QWidget* parent = nullptr) : QLabel(parent), _text(std::move(text)) { retranslate(); }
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
  void retranslate() { setText(_text(getLocalizations(this))); }

  Text _text;
};

QString proceed(const AppLocalizations& t) { return t.proceedImmediately(); }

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
    // Texts built for a widget without a parent yet, or for none, show the scope's language.
    ASSERT_NE(AppLocalizations::of(nullptr), nullptr);
    EXPECT_EQ(AppLocalizations::of(nullptr)->localeName(), u"ko"_s);
    EXPECT_EQ(getLocalizations(nullptr).localeName(), u"ko"_s);
    // The fixed Chinese table stays Chinese whatever the current language.
    EXPECT_EQ(l10nZh().localeName(), u"zh"_s);
  }
  EXPECT_EQ(AppLocalizations::of(&widget), nullptr);
}

TEST(LocalizationScope, ChangeOfLanguageReachesEveryWidgetOnce) {
  LocalizationScope scope(Locale(u"zh"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* top = new KeyLabel(proceed);
  auto* inner = new QWidget;
  auto* nested = new KeyLabel(proceed, inner);
  layout->addWidget(top);
  layout->addWidget(inner);
  KeyLabel hidden(proceed);  // a second top-level window, never shown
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

// Labels of the session and the shell follow a switch of language at once, in every direction.
TEST(LocalizationScope, SessionAndShellLabelsFollowTheLanguage) {
  LocalizationScope scope(Locale(u"zh"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* endSession = new KeyLabel([](const AppLocalizations& t) { return t.closeRemoteControl(); });
  auto* setup = new KeyLabel([](const AppLocalizations& t) { return t.tabSetup(); });
  layout->addWidget(endSession);
  layout->addWidget(setup);
  EXPECT_EQ(endSession->text(), u"结束远控"_s);
  EXPECT_EQ(setup->text(), u"设置"_s);

  scope.setLocale(Locale(u"en"));
  EXPECT_EQ(endSession->text(), u"End Session"_s);
  EXPECT_EQ(setup->text(), u"Settings"_s);

  scope.setLocale(Locale(u"ko", u"KR"));
  EXPECT_EQ(setup->text(), app_localizations_tables::ko().tabSetup());
  EXPECT_NE(setup->text(), u"Settings"_s);
  EXPECT_NE(setup->text(), u"设置"_s);

  scope.setLocale(Locale(u"zh"));
  EXPECT_EQ(setup->text(), u"设置"_s);
  EXPECT_EQ(setup->languageChanges, 3);
}

// The copied download line names the short link of this installation in whatever language shows it.
TEST(LocalizationScope, DownloadLineCarriesTheInstallationsShortLink) {
  const ScopedInstallSettings settings("[l10n]\ndownload_short_link=https://s.vornic.invalid/get\n");
  LocalizationScope scope(Locale(u"zh"));
  KeyLabel download([](const AppLocalizations& t) { return t.homeMyFastcodeCopy3(); });
  EXPECT_TRUE(download.text().endsWith(u"https://s.vornic.invalid/get"_s)) << download.text().toStdString();
  const QString chinese = download.text();
  scope.setLocale(Locale(u"en"));
  EXPECT_NE(download.text(), chinese);
  EXPECT_TRUE(download.text().endsWith(u"https://s.vornic.invalid/get"_s)) << download.text().toStdString();
}

// Qt's own texts (a file picker's labels and buttons) follow the scope in effect, at once on a switch,
// with no second language change for the widgets; Qt's English where Qt has no catalogue.
TEST(LocalizationScope, QtsOwnTextsFollowTheScope) {
  const auto open = [] { return QCoreApplication::translate("QFileDialog", "Open"); };
  struct Case {
    const char16_t* locale;
    const char16_t* open;
  };
  const Case cases[] = {{u"zh", u"打开"}, {u"zh_TW", u"開啟"}, {u"ja", u"開く"}, {u"ko", u"열기"},
                        {u"en", u"Open"}, {u"th", u"Open"},   {u"vi", u"Open"}, {u"id", u"Open"}};
  LocalizationScope scope(Locale(u"zh"));
  EXPECT_EQ(open(), u"打开"_s);
  KeyLabel label(proceed);
  int changes = 0;
  for (const Case& c : cases) {
    const Locale locale = Locale::fromString(QString::fromUtf16(c.locale));
    if (scope.resolvedLocale() == locale) continue;
    scope.setLocale(locale);
    ++changes;
    EXPECT_EQ(open(), QString::fromUtf16(c.open)) << locale.toString().toStdString();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(label.languageChanges, changes);

  // An inner scope shows its own language while it lives; the outer one's comes back after it.
  scope.setLocale(Locale(u"ko"));
  {
    const LocalizationScope inner(Locale(u"th"));
    EXPECT_EQ(open(), u"Open"_s);
  }
  EXPECT_EQ(open(), u"열기"_s);
}

}  // namespace
