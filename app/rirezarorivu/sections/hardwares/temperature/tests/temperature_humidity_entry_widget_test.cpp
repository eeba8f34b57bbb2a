// The temperature and humidity entry: which page the firmware and the sensor lead to, the
// addresses it signs in with, a close request in a tab and as a page, and its pictures.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "detail_frame_widgets.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "pexa_theme_extension.h"
#include "temperature_humidity_entry_widget.h"
#include "wait_until.h"
#include "wakeup_device_item.h"
#include "web/web_view_initializer.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for a web view runtime that can't start. Installed before an entry is built, it makes
// the entry end in the failed state with this exception's text.
class FailingInitializer final : public WebViewInitializer {
 public:
  QCoro::Task<> initialize() override {
    throw RireDedOdirException(u"Service not connected"_s);
    // Unreachable, but its presence makes this function a coroutine: the throw is then kept in the
    // task and comes out where the task is awaited, not at the call.
    co_return;
  }
};

// The answers the fake services give. The defaults describe a device whose present firmware has
// the sensor function and which has no sensor model configured, so a case names just what differs.
struct Firmware {
  // An empty optional is a successful answer without a version; a failed request is versionFails.
  std::optional<QString> version = u"1.2.0"_s;
  bool versionFails = false;
  bool current = true;
  bool next = false;
  QString model;
  bool configFails = false;
};

// Each fake service notes its call in `asked` and reads `firmware` when it is called, so a test
// sets `firmware` before open() and looks at `asked` after the entry has settled.
class TemperatureHumidityEntryTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A fatal assertion in SetUp leaves this function and keeps the test body from running, so no
    // test goes on with half of the services replaced.
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"install-settings.ini"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[web_console]\nhost=console.test\n");
    // Closing writes out the buffered text, which has to be on disk before the settings are read
    // through the path below.
    file.close();
    // The environment belongs to the whole process, so TearDown removes the variable again. The
    // host in the file is the one the expected page addresses start with.
    qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
    WebPageServices::reset();
    WebPageServices::instance().language = [] { return u"en"_s; };
    // The services object is shared by all tests in the process, and most functions put in here
    // capture this fixture, so they must not stay behind when it is gone.
    TemperatureHumidityServices& services = TemperatureHumidityServices::instance();
    services.getPlugVersion = [this](QString sn) -> QCoro::Task<std::optional<PlugVersionInfo>> {
      // Noted before the possible throw, so a failed read still counts as asked.
      asked << u"version "_s + sn;
      if (firmware.versionFails) throw std::runtime_error("HTTP 502");
      PlugVersionInfo info;
      info.version = firmware.version;
      co_return info;
    };
    services.getSmartPlugUpgradeInfo = [this](QString sn, QString version) -> QCoro::Task<PlugUpgradeInfo> {
      asked << u"upgrade "_s + sn + u" "_s + version;
      PlugUpgradeInfo info;
      info.code = 0;
      info.curVerTemperatureHumidityFunc = firmware.current;
      info.nextVerTemperatureHumidityFunc = firmware.next;
      co_return info;
    };
    services.getTemperatureHumidityConfig = [this](QString sn) -> QCoro::Task<TemperatureHumidityConfig> {
      asked << u"config "_s + sn;
      // Thrown inside a coroutine, so the failure reaches the entry when it awaits the answer, as
      // a failed request would.
      if (firmware.configFails) throw std::runtime_error("HTTP 500");
      TemperatureHumidityConfig config;
      config.model = firmware.model;
      co_return config;
    };
    // The ampersand would end the token early if it went into the query unescaped: "tok&en" has to
    // travel as "tok%26en".
    services.accessToken = []() -> QCoro::Task<QString> { co_return u"tok&en"_s; };
    // A label takes the place of the browser. It keeps the address it was made for as a dynamic
    // property, so a test can compare it with the address the entry reports.
    services.createWebView = [this](std::shared_ptr<WebViewOption> option, QWidget* parent) -> QWidget* {
      ++viewsMade;
      auto* view = new QLabel(parent);
      view->setText(u"sensor page"_s);
      view->setAlignment(Qt::AlignCenter);
      view->setProperty("address", option->base.url);
      return view;
    };
    // A fixed size set before showing gives every picture the same dimensions.
    root()->resize(420, 640);
    showRoot();
  }
  void TearDown() override {
    // The entry goes first, while the fixture its callbacks point to and the replaced services
    // still exist. Tests that delete it themselves set the pointer to null, so this can't delete
    // it twice.
    delete entry;
    TemperatureHumidityServices::reset();
    // Takes out the failing initializer that one test installs, which would otherwise fail the
    // entries of later tests.
    WebViewInitializer::install(nullptr);
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    KitTest::TearDown();
  }

  // Serial number and id are separate arguments because setDevice() starts over on a different id,
  // while the addresses carry the serial number.
  std::shared_ptr<WakeupDeviceItem> device(const QString& sn = u"J9PR00007003"_s, qint64 id = 7) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = id;
    item->sn = sn;
    item->model = u"J9Pro"_s;
    item->name = u"Rack PDU"_s;
    return item;
  }

  // Building the entry starts its questions to the services, so everything they answer with must
  // be in place before this call.
  void open(bool sensorConnected, bool withBar, const QString& sn = u"J9PR00007003"_s) {
    entry = new TemperatureHumidityEntryWidget({.device = device(sn),
                                                .sensorConnected = sensorConnected,
                                                .onClose = [this] { ++closed; },
                                                .withNavigationBar = withBar},
                                               root());
    // A widget holds one layout, so a second open() in the same test reuses the column of the
    // first. The cast expects any layout already on the root to be a QVBoxLayout.
    auto* column = root()->layout() ? static_cast<QVBoxLayout*>(root()->layout()) : new QVBoxLayout(root());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(entry);
    entry->show();
  }

  // Any state but loading counts, so a test that needs the page itself still has to check for it.
  bool settled() const {
    return entry->bodyState() != TemperatureHumidityEntryWidget::BodyState::loading;
  }

  // The query inside the page address's fragment.
  static QUrlQuery fragmentQuery(const QString& address) {
    // The page's parameters stand behind the '#', where QUrl sees no query. From
    // "/setting?token=tok%26en&sn=X" the part after '?' is parsed. The fragment stays encoded so
    // that "%26" isn't taken for a separator. Without a '?', indexOf gives -1 and the whole
    // fragment is parsed, so "/" has neither a token nor an sn item.
    const QString fragment = QUrl(address).fragment(QUrl::FullyEncoded);
    return QUrlQuery(fragment.mid(fragment.indexOf(u'?') + 1));
  }

  void photograph(const QString& name) {
    const QImage image = picture(root());
    // QImage::save() doesn't create directories.
    QDir().mkpath(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR));
    image.save(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR) + u"/temperature-humidity-"_s + name + u".png"_s);
  }

  // Lives as long as the fixture, so the English titles the tests compare with hold for every
  // entry opened.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QTemporaryDir dir;
  Firmware firmware;
  QStringList asked;
  int viewsMade = 0;
  int closed = 0;
  // A child of the root that tests also delete by hand to open another one; it must be set to null
  // after each such delete.
  TemperatureHumidityEntryWidget* entry = nullptr;
};

TEST_F(TemperatureHumidityEntryTest, FirmwareAndSensorChooseThePage) {
  struct Case {
    const char* name;
    Firmware firmware;
    bool sensorConnected;
    TemperatureHumidityEntryWidget::BodyState state;
    QString fragmentStart;  // "" when no page is loaded
    QString title;
    // False just for the upgrade case: there the firmware check already decides, and the sensor's
    // configuration isn't read.
    bool configAsked;
  };
  using State = TemperatureHumidityEntryWidget::BodyState;
  const QString start = u"Temp/Humidity sensor"_s;
  const QString settings = u"Temp/Humidity sensor settings"_s;
  // A failed or missing version does not block the entry; it goes on to the page. The settings
  // page needs a model that isn't blank or a sensor already known: with an unreadable
  // configuration, sensorConnected alone is enough.
  const QList<Case> cases{
      {"supported, nothing configured", {}, false, State::page, u"/?"_s, start, true},
      {"supported, configured", {.model = u"TH01"_s}, false, State::page, u"/setting?"_s, settings, true},
      {"next version adds the function", {.current = false, .next = true}, true, State::upgradeNeeded, {}, start, false},
      {"no version has it", {.current = false, .next = false}, false, State::page, u"/?"_s, start, true},
      {"sensor known, config unreadable", {.configFails = true}, true, State::page, u"/setting?"_s, settings, true},
      {"model of blanks", {.model = u"   "_s}, false, State::page, u"/?"_s, start, true},
      {"version read fails", {.versionFails = true, .next = true}, false, State::page, u"/?"_s, start, true},
      {"no version reported", {.version = std::nullopt, .next = true}, false, State::page, u"/?"_s, start, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete entry;
    entry = nullptr;
    asked.clear();
    viewsMade = 0;
    // Must come before open(), since the new entry begins asking at once.
    firmware = c.firmware;
    open(c.sensorConnected, true);
    ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
    EXPECT_EQ(entry->bodyState(), c.state);
    EXPECT_EQ(entry->title(), c.title);
    EXPECT_EQ(asked.contains(u"config J9PR00007003"_s), c.configAsked);
    if (c.fragmentStart.isEmpty()) {
      EXPECT_FALSE(entry->pageAddress());
      EXPECT_EQ(viewsMade, 0);
      EXPECT_TRUE(entry->upgradeNeeded());
      // No page was loaded, so the checks of the address and the view below don't apply.
      continue;
    }
    ASSERT_TRUE(entry->pageAddress());
    const QString address = *entry->pageAddress();
    EXPECT_TRUE(address.startsWith(u"https://console.test/subs/vncc-mobile-web/temperature-humidity.html#"_s)) << address.toStdString();
    EXPECT_TRUE(QUrl(address).fragment().startsWith(c.fragmentStart)) << address.toStdString();
    const QUrlQuery query = fragmentQuery(address);
    // Full decoding turns "%26" back into '&'; getting the whole token back shows that it was
    // escaped in the address.
    EXPECT_EQ(query.queryItemValue(u"token"_s, QUrl::FullyDecoded), u"tok&en"_s);
    EXPECT_EQ(query.queryItemValue(u"sn"_s), u"J9PR00007003"_s);
    EXPECT_EQ(viewsMade, 1);
    ASSERT_NE(entry->webView(), nullptr);
    // The view must be made for the very address the entry reports, not for one built a second
    // time.
    EXPECT_EQ(entry->webView()->property("address").toString(), address);
    EXPECT_FALSE(entry->upgradeNeeded());
  }
}

// Without a serial number there is nothing to ask about: the entry stores the bare start address
// and calls onClose once.
TEST_F(TemperatureHumidityEntryTest, ADeviceWithoutSerialNumberOpensTheBareStartPageAndCloses) {
  open(false, true, QString());
  ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
  ASSERT_TRUE(entry->pageAddress());
  const QUrlQuery query = fragmentQuery(*entry->pageAddress());
  EXPECT_FALSE(query.hasQueryItem(u"token"_s));
  EXPECT_FALSE(query.hasQueryItem(u"sn"_s));
  // Neither the firmware nor the configuration was asked for.
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(closed, 1);
}

// The same request has two outcomes, chosen by withNavigationBar: a tab starts over with a new
// view and leaves onClose alone, a pushed page calls onClose.
TEST_F(TemperatureHumidityEntryTest, ACloseRequestReloadsATabAndClosesAPage) {
  open(true, false);
  ASSERT_TRUE(vn::test::waitUntil([&] { return entry->bodyState() == TemperatureHumidityEntryWidget::BodyState::page; }, 2000));
  ASSERT_EQ(entry->webViewOption()->channels.size(), 1);
  // A QPointer turns null when the view is destroyed, which is how the end of the old view is seen
  // below.
  const QPointer<QWidget> first = entry->webView();
  // Calls the channel's handler directly, as a message from the page would, since the label can't
  // send one.
  entry->webViewOption()->channels.front().onMessage(u"{\"event\":\"close\"}"_s, QUrl());
  // The state alone would not do: it may still be "page" from the first view. The second view
  // shows that the reload went through.
  ASSERT_TRUE(vn::test::waitUntil([&] { return viewsMade == 2 && entry->bodyState() == TemperatureHumidityEntryWidget::BodyState::page; }, 2000));
  // Starting over repeats the firmware question too, rather than loading the old address again.
  EXPECT_EQ(asked.count(u"version J9PR00007003"_s), 2);
  EXPECT_EQ(closed, 0);
  EXPECT_NE(entry->webView(), first.data());
  // A view dropped with deleteLater() lives until its deferred delete event is delivered; this
  // delivers it now instead of leaving it to the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());

  delete entry;
  entry = nullptr;
  open(true, true);
  ASSERT_TRUE(vn::test::waitUntil([&] { return entry->bodyState() == TemperatureHumidityEntryWidget::BodyState::page; }, 2000));
  // "closeWebview" is accepted as well as "close". There is no wait before the check, so onClose
  // has to run within the message call.
  entry->webViewOption()->channels.front().onMessage(u"{\"event\":\"closeWebview\"}"_s, QUrl());
  EXPECT_EQ(closed, 1);
  // Other events are no close request.
  entry->webViewOption()->channels.front().onMessage(u"{\"event\":\"writeLog\",\"data\":{}}"_s, QUrl());
  // Text that doesn't parse as JSON is ignored, not treated as a failure or a close.
  entry->webViewOption()->channels.front().onMessage(u"not json"_s, QUrl());
  EXPECT_EQ(closed, 1);
}

TEST_F(TemperatureHumidityEntryTest, AnotherDeviceStartsOverAndARuntimeFailureShowsItsText) {
  open(false, false);
  ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
  // The id changes from 7 to 8 along with the serial number, so the entry asks again and makes a
  // second view.
  entry->setDevice(device(u"J9PR00007004"_s, 8), false);
  ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
  EXPECT_EQ(fragmentQuery(*entry->pageAddress()).queryItemValue(u"sn"_s), u"J9PR00007004"_s);
  EXPECT_EQ(viewsMade, 2);

  // Has to be installed before the next entry is opened, because opening already leads to the
  // initialization.
  WebViewInitializer::install(std::make_shared<FailingInitializer>());
  delete entry;
  entry = nullptr;
  open(false, true);
  ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
  EXPECT_EQ(entry->bodyState(), TemperatureHumidityEntryWidget::BodyState::failed);
  EXPECT_EQ(entry->failureText(), u"Service not connected"_s);
  // Initialization comes before the view is made, so its failure leaves no view behind.
  EXPECT_EQ(entry->webView(), nullptr);
}

TEST_F(TemperatureHumidityEntryTest, PicturesOfTheSettingsStartAndVersionTooLowPages) {
  struct Shot {
    const char* name;
    Firmware firmware;
    bool sensorConnected;
  };
  const QList<Shot> shots{{"settings", {}, true}, {"start", {}, false}, {"version-too-low", {.current = false, .next = true}, false}};
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    // The mode is set before the entry is built, so each of the six pictures shows an entry
    // created under its own theme.
    setMode(mode);
    const PexaThemeExtension colors = mode == PexaThemeMode::dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.name);
      delete entry;
      entry = nullptr;
      firmware = shot.firmware;
      open(shot.sensorConnected, true);
      ASSERT_TRUE(vn::test::waitUntil([&] { return settled(); }, 2000));
      // Handles layout and paint events still waiting, so the picture shows the final state.
      QCoreApplication::processEvents();
      photograph(QString::fromLatin1(shot.name) + (mode == PexaThemeMode::dark ? u"-dark"_s : u"-light"_s));
      // The base background under the bar's title and the body's text in the theme's main colour.
      EXPECT_EQ(pixel(entry, QPoint(entry->width() - 4, entry->height() - 4)), colors.bg1.rgb());
      qsizetype bars = 0;
      // findChildren() also returns hidden bars, so just the visible ones are counted; two would
      // mean that a state's own bar is drawn under or over the entry's.
      for (const DetailNavWidget* bar : entry->findChildren<DetailNavWidget*>()) bars += bar->isVisible() ? 1 : 0;
      EXPECT_EQ(bars, 1);
      EXPECT_TRUE(shows(entry, colors.text1.rgb(), 40));
      // Of the shots, just the version-too-low one sets `next`, and its page also has text in the
      // secondary colour.
      if (shot.firmware.next) {
        EXPECT_TRUE(shows(entry, colors.text2.rgb(), 40));
      }
    }
  }
}

}  // namespace
