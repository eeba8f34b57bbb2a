// Live switches of language and look on the app on the demo stack, as a user makes them: signed in,
// a session window of the live host open, the general settings page's language menu chosen through
// all eight languages and its two theme choices both ways. After each switch the settings page,
// the hardware page, the home page and the session window are looked at: no text may still say
// what another language says (the catalogue's own tables tell), and after a switch of look no text
// may sit on the old look's background, and every text must be readable on what it is drawn on.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextDocumentFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "demo_app_fixture.h"
#include "text_contrast.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The plain texts of the catalogue (keys without placeholders), by language and key.
class Catalogue {
 public:
  static Catalogue load() {
    Catalogue catalogue;
    const QDir tables(QString::fromUtf8(VN_SOURCE_DIR) + u"/app/l10n/tables"_s);
    const QRegularExpression keyLine(u"^key (\\w+)\\s*$"_s);
    const QRegularExpression textLine(u"^(en|id|ja|ko|th|vi|zh|zh_TW) (\".*\")\\s*$"_s);
    for (const QString& name : tables.entryList({u"*.l10n"_s}, QDir::Files)) {
      QFile file(tables.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      QString key;
      for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u"key "_s)) {
          const QRegularExpressionMatch plain = keyLine.match(line);
          key = plain.hasMatch() ? plain.captured(1) : QString();
          continue;
        }
        const QRegularExpressionMatch text = textLine.match(line);
        if (key.isEmpty() || !text.hasMatch()) continue;
        const QJsonArray parsed = QJsonDocument::fromJson((u"["_s + text.captured(2) + u"]"_s).toUtf8()).array();
        const QString value = parsed.at(0).toString();
        // Texts filled from installation settings show other words than the table's.
        if (!value.isEmpty() && !value.contains(u"{$"_s)) catalogue._texts[text.captured(1)][key] = value;
      }
    }
    // The Traditional table shows the Simplified text wherever it has none of its own.
    QHash<QString, QString>& traditional = catalogue._texts[u"zh_TW"_s];
    const QHash<QString, QString>& simplified = catalogue._texts[u"zh"_s];
    for (auto it = simplified.begin(); it != simplified.end(); ++it) {
      if (!traditional.contains(it.key())) traditional.insert(it.key(), it.value());
    }
    return catalogue;
  }

  // The account's plan name comes from the back end in three languages (the seed's Chinese, Taiwan
  // and English names); the others show the English one.
  static const QSet<QString>& backEndTexts() {
    static const QSet<QString> kTexts = {u"Pro"_s};
    return kTexts;
  }

  QString text(const QString& language, const QString& key) const { return _texts.value(language).value(key); }
  qsizetype size(const QString& language) const { return _texts.value(language).size(); }

  // The shown texts that another language says, where `language` says something else for the
  // same key and nowhere says that text itself.
  QStringList foreign(const QString& language, const QList<vn::test::DemoShownText>& shown) const {
    const QHash<QString, QString>& own = _texts.value(language);
    QSet<QString> ownTexts;
    for (const QString& text : own) ownTexts.insert(text);
    QStringList found;
    QStringList pieces;
    for (const vn::test::DemoShownText& item : shown) {
      // A rich text shows the lines of its plain text.
      if (!item.text.contains(u'<')) {
        pieces << item.text.trimmed();
        continue;
      }
      for (const QString& line : QTextDocumentFragment::fromHtml(item.text).toPlainText().split(u'\n')) pieces << line.trimmed();
    }
    for (const QString& text : std::as_const(pieces)) {
      if (text.isEmpty() || ownTexts.contains(text) || backEndTexts().contains(text)) continue;
      for (auto other = _texts.begin(); other != _texts.end(); ++other) {
        if (other.key() == language) continue;
        const QString key = other.value().key(text);
        if (!key.isEmpty() && own.value(key) != text) {
          found << text + u" ("_s + other.key() + u":"_s + key + u")"_s;
          break;
        }
      }
    }
    found.removeDuplicates();
    return found;
  }

 private:
  QHash<QString, QHash<QString, QString>> _texts;
};

struct Language {
  QString code;
  QString name;  // as the language menu lists it
};

// The order of the switches: from the first start's Simplified Chinese through the seven others
// and back.
const QList<Language>& languages() {
  static const QList<Language> kLanguages = {
      {u"zh_TW"_s, u"繁體中文"_s}, {u"en"_s, u"English"_s},    {u"ko"_s, u"한국어"_s},
      {u"th"_s, u"ไทย"_s},         {u"vi"_s, u"Tiếng Việt"_s}, {u"ja"_s, u"日本語"_s},
      {u"id"_s, u"Bahasa Indonesia"_s}, {u"zh"_s, u"简体中文"_s}};
  return kLanguages;
}

constexpr int kTabStripHeight = 32;
// Wheel turns in a row that move nothing before a list counts as scrolled to its end.
constexpr int kStillTurns = 2;

double lightness(QRgb colour) { return qGray(colour) / 255.0; }
double saturation(QRgb colour) {
  const int high = std::max({qRed(colour), qGreen(colour), qBlue(colour)});
  const int low = std::min({qRed(colour), qGreen(colour), qBlue(colour)});
  return (high - low) / 255.0;
}

class DemoLiveLookSwitchE2eTest : public vn::test::DemoAppTest {
 protected:
  // The leftmost shown text saying exactly `text` left of `beforeX`.
  std::optional<ShownText> leftmost(const QList<ShownText>& texts, const QString& text, int beforeX = 100000) const {
    std::optional<ShownText> best;
    for (const ShownText& shown : texts) {
      if (shown.text != text || shown.area.x() >= beforeX) continue;
      if (!best || shown.area.x() < best->area.x()) best = shown;
    }
    return best;
  }
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, const QString& text) {
    for (const ShownText& shown : texts) {
      if (shown.text == text) return shown;
    }
    return std::nullopt;
  }
  // Window `xid` above the others, as a user brings it up: the session window covers the main one.
  void raise(quint32 xid) const {
    xdotool({u"windowraise"_s, QString::number(xid)});
    xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(xid)});
  }
  // Clicks the rail's entry saying `text` once it shows, until `arrived` holds when one is given.
  // The session window may come up over the main one after it was raised (it does when its
  // picture starts) and take the click; a rail entry clicked again only shows its page again.
  void clickRail(const QString& text, const std::function<bool()>& arrived = {}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      raise(mainWindowId());
      std::optional<ShownText> entry;
      ASSERT_TRUE(waitUntil([&] { return (entry = leftmost(shownTexts(), text, 200)).has_value(); }, 20000))
          << "no rail entry " << text.toStdString() << ": " << joined(shownTexts()).toStdString();
      click(entry->area.center());
      if (!arrived || waitUntil(arrived, 8000)) return;
    }
  }
  // The main window's text saying exactly `text` right of `afterX`, scrolled with the wheel into
  // the window's visible part as a user scrolls a page to it.
  std::optional<ShownText> scrolledTo(const QString& text, int afterX) {
    const auto findIt = [&]() -> std::optional<ShownText> {
      for (const ShownText& shown : shownTexts()) {
        if (shown.text == text && shown.area.x() > afterX) return shown;
      }
      return std::nullopt;
    };
    std::optional<ShownText> found = findIt();
    const QString mainId = QString::number(mainWindowId());
    // A page scrolled to its end moves no more: two turns in a row that move nothing end the
    // scrolling, where it stays as near to the window's visible part as it gets.
    for (int turn = 0, still = 0; turn < 30 && found && still < kStillTurns; ++turn) {
      const int height = mainWindow().second.height();
      const bool below = found->area.bottom() > height - 40;
      const bool above = found->area.top() < 80;
      if (!below && !above) return found;
      xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(found->area.center().x()),
               QString::number(height / 2), u"click"_s, below ? u"5"_s : u"4"_s});
      const bool moved = waitUntil([&] {
        const std::optional<ShownText> now = findIt();
        const bool moved = now && now->area != found->area;
        found = now;
        return moved;
      }, 2000);
      still = moved ? 0 : still + 1;
    }
    return found;
  }
  // The settings' general page from the rail, in `language`; the language field once it shows.
  void openGeneralSettings(const QString& language, const QString& fieldText, ShownText& field) {
    std::optional<ShownText> general;
    const auto generalShows = [&] {
      return (general = leftmost(shownTexts(), catalogue.text(language, u"general"_s), 500)).has_value();
    };
    ASSERT_NO_FATAL_FAILURE(clickRail(catalogue.text(language, u"tabSetup"_s), generalShows));
    ASSERT_TRUE(generalShows()) << "no general entry: " << joined(shownTexts()).toStdString();
    click(general->area.center());
    std::optional<ShownText> shown;
    ASSERT_TRUE(waitUntil(
        [&] {
          shown.reset();
          for (const ShownText& text : shownTexts()) {
            if (text.text == fieldText && text.area.x() > 300) shown = text;
          }
          return shown.has_value();
        },
        20000))
        << "no language field saying " << fieldText.toStdString() << ": " << joined(shownTexts()).toStdString();
    shown = scrolledTo(fieldText, 300);
    ASSERT_TRUE(shown.has_value());
    field = *shown;
  }
  // The language menu opened from `field`, `target` brought into its visible part with the wheel
  // as a user scrolls it, and chosen.
  void chooseLanguage(const ShownText& field, const QString& from, const Language& target) {
    click(field.area.center());
    const QString followSystem = catalogue.text(from, u"themeSystem"_s);
    std::optional<ShownText> first;
    std::optional<ShownText> entry;
    ASSERT_TRUE(waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          first = exactly(texts, followSystem);
          entry = exactly(texts, target.name);
          return first.has_value() && entry.has_value();
        },
        10000))
        << "the language menu did not open: " << joined(shownTexts()).toStdString();
    const QImage picture = mainWindow().second;
    // The menu as it opened: its first entry at the top, 300 high at most, inside the window.
    const QRect menu(first->area.left() - 16, first->area.top() - 4, 360, 300);
    EXPECT_TRUE(picture.rect().contains(menu.intersected(QRect(menu.topLeft(), QSize(menu.width(), 9 * 40 + 8)))))
        << "the language menu runs off the window: menu " << menu.y() << ".." << menu.bottom() << ", window "
        << picture.height() << " high";
    const QString mainId = QString::number(mainWindowId());
    // The menu scrolled to its end moves no more (as the page above).
    for (int turn = 0, still = 0;
         turn < 12 && still < kStillTurns && !(menu.contains(entry->area) && picture.rect().contains(entry->area));
         ++turn) {
      xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(menu.center().x()), QString::number(menu.center().y()),
               u"click"_s, u"5"_s});
      const bool moved = waitUntil([&] {
        const std::optional<ShownText> now = exactly(shownTexts(), target.name);
        const bool moved = now && now->area != entry->area;
        if (now) entry = now;
        return moved;
      }, 2000);
      still = moved ? 0 : still + 1;
    }
    ASSERT_TRUE(menu.contains(entry->area) && picture.rect().contains(entry->area))
        << target.name.toStdString() << " cannot be brought into the menu's visible part: "
        << vn::test::saveScreen(mainWindow().second, u"DemoLiveLookSwitchE2eTest_menu_"_s + target.code).toStdString();
    click(entry->area.center());
  }
  // The texts of window `window` (0: the main window, its pop-ups included) drawn with too little
  // contrast to be read, as the picture shows them now; the picture in `picture`. The remote
  // screen's own picture is the remote computer's, not the app's.
  QStringList unreadable(qint64 window, QImage& picture) const {
    const QList<ShownText> texts = shownTexts(window);
    const quint32 xid = window == 0 ? mainWindowId() : sessionXid;
    picture = display.grabWindow(xid);
    if (picture.isNull()) return {u"(no picture)"_s};
    QRect remote;
    for (const ShownText& shown : texts) {
      if (shown.text.startsWith(u"Remote screen"_s)) remote = shown.area;
    }
    const vn::test::WindowPlace place = vn::test::windowPlace(display.display(), xid);
    QList<vn::test::ShownTextArea> inWindow;
    QList<vn::test::ShownTextArea> inPopups;
    for (const ShownText& shown : texts) {
      if (shown.covered || (!remote.isEmpty() && remote.contains(shown.area))) continue;
      // Judged where the words are drawn, not over all of a wide label.
      if (shown.popup) {
        inPopups << vn::test::ShownTextArea{u"pop-up text"_s, shown.text, shown.drawn.translated(place.origin),
                                            shown.disabled};
      } else {
        inWindow << vn::test::ShownTextArea{u"text"_s, shown.text, shown.drawn, shown.disabled};
      }
    }
    QStringList faults = vn::test::lowContrastTexts(picture, inWindow, vn::test::coveredAreas(display.display(), xid));
    if (!inPopups.isEmpty() && place.root != 0) faults << vn::test::lowContrastTexts(display.grabWindow(place.root), inPopups);
    return faults;
  }
  // Every text of window `window` readable once the switch has had its moment (a repaint may
  // still be on its way); the picture kept as `saved`.
  void expectEveryTextReadable(qint64 window, const QString& saved) {
    QStringList faults;
    QImage picture;
    waitUntil([&] { return (faults = unreadable(window, picture)).isEmpty(); }, 10000);
    vn::test::saveScreen(picture, saved + u"_contrast"_s);
    for (const QString& fault : std::as_const(faults)) {
      ADD_FAILURE() << saved.toStdString() << ": text without contrast: " << fault.toStdString();
    }
  }
  // No text of window `window` in another language than `language`, once the switch has had its
  // moment, and every one readable; the picture kept as `name`.
  void expectOnlyLanguage(qint64 window, const QString& language, const QString& name) {
    QStringList foreign;
    waitUntil([&] { return (foreign = catalogue.foreign(language, shownTexts(window))).isEmpty(); }, 15000);
    const QImage picture = window == 0 ? mainWindow().second : display.grabWindow(sessionXid);
    const QString saved = vn::test::saveScreen(picture, u"DemoLiveLookSwitchE2eTest_"_s + name + u"_"_s + language);
    EXPECT_TRUE(foreign.isEmpty()) << name.toStdString() << " in " << language.toStdString()
                                   << " still shows texts of another language: "
                                   << foreign.join(u" | "_s).toStdString() << " (" << saved.toStdString() << ")";
    expectEveryTextReadable(window, u"DemoLiveLookSwitchE2eTest_"_s + name + u"_"_s + language);
  }
  // The texts of window `window` that sit on the other look's background or cannot be told from
  // their own.
  QStringList wrongColours(qint64 window, bool light) const {
    const QImage picture = window == 0 ? mainWindow().second : display.grabWindow(sessionXid);
    QStringList wrong;
    if (picture.isNull()) return {u"(no picture)"_s};
    const QList<ShownText> texts = shownTexts(window);
    // The session's toolbar floats over the remote screen, whose picture is the same in both looks.
    QRect remote;
    for (const ShownText& shown : texts) {
      if (shown.text.startsWith(u"Remote screen"_s)) remote = shown.area;
    }
    for (const ShownText& shown : texts) {
      const QRect area = shown.area.intersected(picture.rect());
      if (area.width() < 8 || area.height() < 8 || remote.contains(area)) continue;
      // The session's tab strip keeps one colour of its own in both looks: the theme has no
      // tab-strip role yet to follow.
      if (window != 0 && area.bottom() < kTabStripHeight) continue;
      const QRgb ground = vn::test::dominantColor(picture, area);
      // Brand colours (buttons, badges) are the same in both looks.
      const bool grey = saturation(ground) < 0.25;
      if (grey && (light ? lightness(ground) < 0.35 : lightness(ground) > 0.8)) {
        wrong << shown.text + u" (on "_s + QColor(ground).name() + u")"_s;
      }
    }
    wrong.removeDuplicates();
    return wrong;
  }
  void expectLook(qint64 window, bool light, const QString& name) {
    QStringList wrong;
    waitUntil([&] { return (wrong = wrongColours(window, light)).isEmpty(); }, 15000);
    const QImage picture = window == 0 ? mainWindow().second : display.grabWindow(sessionXid);
    const QString look = light ? u"light"_s : u"dark"_s;
    const QString saved = vn::test::saveScreen(picture, u"DemoLiveLookSwitchE2eTest_"_s + name + u"_"_s + look);
    EXPECT_TRUE(wrong.isEmpty()) << name.toStdString() << " after the switch to " << look.toStdString()
                                 << ": " << wrong.join(u" | "_s).toStdString() << " (" << saved.toStdString() << ")";
    expectEveryTextReadable(window, u"DemoLiveLookSwitchE2eTest_"_s + name + u"_"_s + look);
  }
  // The whole text the pointer resting on `point` of the main window brings up in a tooltip, when
  // one says `text` elsewhere than `own`, the place of what is pointed at.
  bool tooltipSays(QPoint point, const QString& text, const QRect& own, QImage& picture) {
    const QString mainId = QString::number(mainWindowId());
    xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(point.x()), QString::number(point.y())});
    const bool shown = waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts()) {
            // The tooltip floats over the page and lets the pointer through: the report may count
            // it as covered by what lies below.
            if (shown.text == text && shown.area != own && !own.contains(shown.area)) return true;
          }
          return false;
        },
        3000);
    if (shown) picture = mainWindow().second;
    // The pointer off to the page's empty lower part, where nothing shows a tooltip.
    xdotool({u"mousemove"_s, u"--window"_s, mainId, u"700"_s, QString::number(mainWindow().second.height() - 40)});
    return shown;
  }
  // Rail entries cut to the rail's width, and the partner field's hint cut to the field's, show
  // their whole text on hover, as a user reads them; the rail cuts labels in Thai, Vietnamese,
  // Japanese and Indonesian, the field its hint in Indonesian. On the home page.
  void expectCutTextsReadWhole(const QString& language) {
    raise(mainWindowId());
    const QList<ShownText> texts = shownTexts();
    int readWhole = 0;
    QImage picture;
    // An entry that is not cut shows no tooltip, which only the wait's end tells: the entries whose
    // words fill most of their place, the cut ones, are pointed at first, and one read whole is
    // what is asked.
    QList<ShownText> entries;
    for (const ShownText& entry : texts) {
      if (entry.area.x() >= 200 || entry.area.width() < 100 || entry.covered || entry.popup) continue;
      entries << entry;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const ShownText& a, const ShownText& b) {
      return a.drawn.width() * b.area.width() > b.drawn.width() * a.area.width();
    });
    for (const ShownText& entry : std::as_const(entries)) {
      if (tooltipSays(entry.area.center(), entry.text, entry.area, picture)) {
        ++readWhole;
        vn::test::saveScreen(picture, u"DemoLiveLookSwitchE2eTest_railTooltip_"_s + language);
        break;
      }
    }
    EXPECT_GE(readWhole, 1) << "no cut rail entry read whole in " << language.toStdString() << ": "
                            << joined(texts).toStdString();
    if (language != u"id"_s) return;
    std::optional<ShownText> separator;
    for (const ShownText& shown : texts) {
      if (shown.text == u"-"_s && shown.area.x() > 200) separator = shown;
    }
    ASSERT_TRUE(separator.has_value()) << "no partner field on the home page: " << joined(texts).toStdString();
    const QString hint = catalogue.text(language, u"homeInputFastcode"_s);
    const QRect field(separator->area.left() - 200, separator->area.top(), 200, separator->area.height());
    EXPECT_TRUE(tooltipSays(field.center(), hint, field, picture)) << "the partner field's cut hint is not read whole";
    vn::test::saveScreen(picture, u"DemoLiveLookSwitchE2eTest_hintTooltip_"_s + language);
  }
  // The four screens in `language`: the settings page as it is, the hardware page, the home page,
  // the session window.
  void lookAtScreens(const QString& language, const std::function<void(qint64, const QString&)>& check) {
    check(0, u"settings"_s);
    ASSERT_NO_FATAL_FAILURE(clickRail(catalogue.text(language, u"hardware"_s), [&] {
      return exactly(shownTexts(), catalogue.text(language, u"hardwareAll"_s)).has_value();
    }));
    check(0, u"hardware"_s);
    const QString home = catalogue.text(language, u"searchRemoteHelp"_s);
    if (leftmost(shownTexts(), home, 200)) {
      ASSERT_NO_FATAL_FAILURE(clickRail(home));
    } else {
      ASSERT_NO_FATAL_FAILURE(clickRail(catalogue.text(language, u"assistance"_s)));
    }
    check(0, u"home"_s);
    raise(sessionXid);
    check(live.session, u"session"_s);
    raise(mainWindowId());
  }

  Catalogue catalogue = Catalogue::load();
  LiveHost live;
  quint32 sessionXid = 0;
};

TEST_F(DemoLiveLookSwitchE2eTest, EveryShownTextFollowsALiveSwitchOfLanguageAndLook) {
  ASSERT_GT(catalogue.size(u"en"_s), 1000);
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(openLiveHost(QString::fromUtf16(vn::test::kLiveHostName), QString::fromUtf16(vn::test::kLiveHostId), live));
  sessionXid = live.xid;

  QString current = u"zh"_s;
  QString fieldText = u"简体中文"_s;
  for (const Language& target : languages()) {
    SCOPED_TRACE(target.code.toStdString());
    ShownText field;
    ASSERT_NO_FATAL_FAILURE(openGeneralSettings(current, fieldText, field));
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(field, current, target));
    // The rail follows first; then every screen must.
    ASSERT_TRUE(waitUntil([&] { return leftmost(shownTexts(), catalogue.text(target.code, u"tabSetup"_s), 200).has_value(); }, 20000))
        << "the rail did not follow the switch to " << target.code.toStdString() << ": " << joined(shownTexts()).toStdString();
    ASSERT_NO_FATAL_FAILURE(lookAtScreens(target.code, [&](qint64 window, const QString& name) {
      expectOnlyLanguage(window, target.code, name);
    }));
    if (QStringList{u"th"_s, u"vi"_s, u"ja"_s, u"id"_s}.contains(target.code)) {
      ASSERT_NO_FATAL_FAILURE(expectCutTextsReadWhole(target.code));
    }
    current = target.code;
    fieldText = target.name;
  }

  // The look both ways from the general page, starting with the one not in force.
  const QImage before = mainWindow().second;
  const bool startsLight = lightness(vn::test::dominantColor(before)) > 0.5;
  for (const bool light : {!startsLight, startsLight}) {
    SCOPED_TRACE(light ? "light" : "dark");
    ShownText field;
    ASSERT_NO_FATAL_FAILURE(openGeneralSettings(current, fieldText, field));
    const QString choice = catalogue.text(current, light ? u"themeLight"_s : u"themeDark"_s);
    std::optional<ShownText> radio;
    ASSERT_TRUE(waitUntil([&] { return (radio = exactly(shownTexts(), choice)).has_value(); }, 10000))
        << "no theme choice " << choice.toStdString() << ": " << joined(shownTexts()).toStdString();
    radio = scrolledTo(choice, 300);
    ASSERT_TRUE(radio.has_value());
    click(radio->area.center());
    ASSERT_NO_FATAL_FAILURE(lookAtScreens(current, [&](qint64 window, const QString& name) { expectLook(window, light, name); }));
  }
}

}  // namespace
