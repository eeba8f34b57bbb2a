/*
 * Checks what the search panel shows and how it closes. The body follows from the sign-in state,
 * the text and the stored history, so a test sets these through the fixture, opens the panel, and
 * compares body, height and geometry. The ad tests put a counting view in place of the real one
 * and drive it through the field's Enter key, the close callback and the top bar's change signal.
 * Widgets taken from the panel are looked up again after a change of text, as the body may have
 * been replaced.
 */
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "ad/ad_engine.h"
#include "search_field_ad.h"
#include "search_pages_fixture.h"
#include "search_tab_widget.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;
using search_test::setRemotes;
using Body = DeviceSearchListWidget::Body;

using SearchPanelTest = SearchPagesTest;

// Stands for the top bar's view model: an object that tells of a change.
class NotifyingObject final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // Carries no data: a receiver reads the ad again through the hooks. A Q_OBJECT class inside a
  // .cpp needs the .moc include at the end of the file.
  void changed();
};

TEST_F(SearchPanelTest, SignedOutAnyTextShowsTheSignInCardWhoseTapClosesAndAsksForSignIn) {
  signedIn = false;
  openPanel();
  type(u"office"_s);
  ASSERT_EQ(panel->body(), Body::login);
  EXPECT_EQ(panel->bodyHeight(), DeviceSearchListWidget::kLoginHeight);
  auto* card = qobject_cast<DeviceSearchToLoginWidge*>(panel->bodyWidget());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->accessibleName(), u"Login Now"_s);
  card->tap();
  // The tap has asked for a deferred delete of the panel, which settle() carries out. The panel is
  // therefore null below, and `card` is not used again.
  settle();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(tabs, QList<DestinationHandlerType>{DestinationHandlerType::home});
  EXPECT_TRUE(events.contains(u"顶部搜索|顶部搜索_立即登录|"_s));
  EXPECT_EQ(loginRequests, 1);
  EXPECT_TRUE(panel.isNull());
}

TEST_F(SearchPanelTest, PlacementFollowsTheRailAndBodiesHaveTheirHeights) {
  setRemotes(mgr, {{u"r1"_s, u"Office PC"_s}});
  openPanel();
  // No history, empty text: only the field, no shadow.
  EXPECT_EQ(panel->body(), Body::noHistory);
  EXPECT_EQ(panel->bodyHeight(), 0);
  EXPECT_FALSE(panel->bodyHasShadow());
  const QRect drawer = panel->panelRect();
  EXPECT_EQ(drawer.width(), 532);
  EXPECT_EQ(drawer.top(), 10);
  // The panel is centred in the space right of the first 180 px: 1280 - 180 - 532 = 568, half of
  // it is 284, so the left edge is 464.
  EXPECT_EQ(drawer.left(), 180 + (1280 - 180 - 532) / 2);
  EXPECT_EQ(panel->field()->options().placeholder.value_or(QString()), u"Search devices; support initiating remote desktop"_s);
  EXPECT_EQ(panel->field()->options().maxLength.value_or(0), 50);

  type(u"zzzz"_s);
  EXPECT_EQ(panel->body(), Body::noResult);
  EXPECT_EQ(panel->bodyHeight(), 336);
  EXPECT_TRUE(panel->bodyHasShadow());
  type(u"office"_s);
  EXPECT_EQ(panel->body(), Body::tabs);
  closePanel();

  // Navigation and history are both changed while no panel is open, so the next panel is built
  // from the new values.
  navigation = PexaNavigationType::rail;
  remember({u"office"_s});
  openPanel();
  // The same centring with 66 px taken: 1280 - 66 - 532 = 682, half of it is 341, so the left edge
  // is 407.
  EXPECT_EQ(panel->panelRect().left(), 66 + (1280 - 66 - 532) / 2);
  EXPECT_EQ(panel->body(), Body::history);
  EXPECT_EQ(panel->bodyHeight(), 336);
}

TEST_F(SearchPanelTest, FocusIsReportedEscapeClosesAndAPressOutsideClearsTheState) {
  openPanel();
  panel->field()->editor()->setFocus();
  settle();
  EXPECT_TRUE(provider->hasInputFocus());
  EXPECT_TRUE(events.contains(u"主界面|顶部搜索_选中搜索栏|"_s));
  release(Qt::Key_Escape);
  EXPECT_EQ(closes, 1);

  // Escape has closed the first panel, so the presses need a new one, and its count of closings
  // starts at 0.
  openPanel();
  type(u"Office"_s);
  // A press inside the panel keeps it; one outside closes it and forgets the text.
  QTest::mousePress(panel, Qt::LeftButton, {}, panel->panelRect().center() + QPoint(0, 2));
  settle();
  EXPECT_EQ(closes, 0);
  // With the drawer the panel's left edge is at 464, so a press at x = 5 misses it whatever height
  // the body has.
  QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 700));
  settle();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(panel.isNull());
}

// The engine's ad view as the search field sees it: a text that counts its clicks, attached to
// the controller it was given.
class CountingAdView final : public QLabel {
 public:
  // Attaching hands the controller a click and a close action, which lets the field's Enter key
  // reach this view without a mouse. Both lambdas hold `this`, so they are valid only until the
  // destructor detaches them.
  CountingAdView(AdWidget::Options options, QWidget* parent) : QLabel(options.info.title, parent), _options(options) {
    if (_options.controller) {
      _options.controller->attach([this](QWidget*) { click(); }, [this] { _options.clickCloseIconCallBack(); });
    }
  }
  ~CountingAdView() override {
    // Without this the controller would keep lambdas that point to a deleted view.
    if (_options.controller) _options.controller->detach();
  }
  void click() {
    // Counts first and then runs the field's callback, so a click is counted even when no callback
    // was given.
    ++clicks;
    if (_options.clickPicCallBack) _options.clickPicCallBack();
  }
  // Static because the field makes a new view each time the ad comes back, and the count has to
  // run on across them. A test sets it to 0 before it starts.
  static inline int clicks = 0;
  AdWidget::Options _options;
};

TEST_F(SearchPanelTest, TheFieldShowsTheSearchBarAdWhileEmptyAndEnterOpensIt) {
  CountingAdView::clicks = 0;
  // The maker is static to AdWidget and outlives the test body, so the test ends by installing an
  // empty one; otherwise later tests would get this view too.
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    return new CountingAdView(std::move(options), parent);
  });
  std::optional<AdvertisementInfo> ad = AdvertisementInfo{.advertisementId = 1, .title = u"Spring offer"_s};
  bool closed = false;
  int nextAds = 0;
  auto& s = SearchPageServices::hooks();
  s.searchAdInfo = [&ad] { return ad; };
  // An empty connection means that no change is ever announced, which is why this test calls
  // rebuild() itself after closing the ad.
  s.watchSearchAd = [](QObject*, std::function<void()>) { return QMetaObject::Connection(); };
  s.advertMessage = [] { return true; };
  s.isSearchAdClosed = [&closed] { return closed; };
  // Counts the call but leaves `ad` as it is, so the same ad can return when the field is emptied.
  s.takeNextSearchAd = [&nextAds] { ++nextAds; };
  s.closeSearchAd = [&closed] { closed = true; };

  openPanel();
  SearchFieldAd* slot = panel->fieldAd();
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->adView(), nullptr) << "the same ad as the top bar's box";
  EXPECT_TRUE(slot->isVisibleTo(window.get()));
  auto* view = static_cast<CountingAdView*>(slot->adView());
  EXPECT_EQ(view->_options.styleModel.textStyle.color.value_or(QColor()).rgba(), 0xFFD25F00u);
  EXPECT_EQ(view->_options.styleModel.textStyle.fontSize, 14);
  EXPECT_TRUE(view->_options.styleModel.showCloseIcon);
  EXPECT_LE(slot->sizeHint().width(), SearchFieldAd::kMaxWidth + 8);

  panel->field()->editor()->setFocus();
  settle();
  // Enter goes from the field through the controller to click(), which counts and runs
  // clickPicCallBack. That callback leads to takeNextSearchAd, so both counters are expected to be
  // 1.
  QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(CountingAdView::clicks, 1) << "Enter in the empty field opens the ad";
  EXPECT_EQ(nextAds, 1) << "and the top bar takes the next one";

  typeInField(u"Office"_s);
  EXPECT_EQ(slot->adView(), nullptr) << "no ad beside a text";
  QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(CountingAdView::clicks, 1) << "with text Enter does nothing here";

  typeInField(QString());
  ASSERT_NE(slot->adView(), nullptr) << "back once the field is empty";
  // The view is fetched anew: `view` from above went away when text was typed. The close callback
  // is called directly and reaches closeSearchAd, which sets `closed`.
  static_cast<CountingAdView*>(slot->adView())->_options.clickCloseIconCallBack();
  slot->rebuild();
  EXPECT_TRUE(closed);
  EXPECT_EQ(slot->adView(), nullptr) << "closed for this run";
  EXPECT_TRUE(events.contains(u"顶部搜索|顶部搜索_关闭广告|"_s));
  // The field is empty as in the first Enter, but no view is attached now, so the count has to
  // stay at 1.
  QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(CountingAdView::clicks, 1) << "no ad shown: Enter opens nothing";
  AdWidget::installMaker({});
}

// The top bar's ad may come, change or be closed while the panel is open: the field follows it
// through the top bar's change signal, and a field that is gone hears nothing more.
TEST_F(SearchPanelTest, TheFieldFollowsAnAdThatArrivesOrClosesWhileThePanelIsOpen) {
  CountingAdView::clicks = 0;
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    return new CountingAdView(std::move(options), parent);
  });
  std::optional<AdvertisementInfo> ad;
  bool closed = false;
  NotifyingObject topBar;
  auto& s = SearchPageServices::hooks();
  s.searchAdInfo = [&ad] { return ad; };
  s.watchSearchAd = [&topBar](QObject* receiver, std::function<void()> onChange) {
    // The receiver is the connection's context object, so Qt drops the connection when the
    // receiver is destroyed. The last step of this test relies on that.
    return QObject::connect(&topBar, &NotifyingObject::changed, receiver, std::move(onChange));
  };
  s.advertMessage = [] { return true; };
  s.isSearchAdClosed = [&closed] { return closed; };

  openPanel();
  SearchFieldAd* slot = panel->fieldAd();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->adView(), nullptr) << "no ad held yet";

  // The hook reads `ad` by reference, but the field learns of the new value only through the
  // signal that follows.
  ad = AdvertisementInfo{.advertisementId = 2, .title = u"Late offer"_s};
  Q_EMIT topBar.changed();
  settle();
  ASSERT_NE(slot->adView(), nullptr) << "the ad that arrived after the panel opened";
  EXPECT_TRUE(slot->isVisibleTo(window.get()));
  panel->field()->editor()->setFocus();
  settle();
  QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(CountingAdView::clicks, 1) << "Enter opens it";

  // The ad itself is still held here; the closed flag alone has to be enough to remove the view
  // and hide its slot.
  closed = true;
  Q_EMIT topBar.changed();
  settle();
  EXPECT_EQ(slot->adView(), nullptr) << "closed in the top bar, gone from the field";
  EXPECT_FALSE(slot->isVisibleTo(window.get()));

  closePanel();
  // The ad could be shown again from here on, so a field still listening would try to rebuild
  // itself after its deletion. There is nothing to compare: the step passes if the signal does no
  // harm.
  closed = false;
  Q_EMIT topBar.changed();
  settle();
  AdWidget::installMaker({});
}

TEST_F(SearchPanelTest, AReopenedPanelKeepsTheTextOnAllUnderTheSameAccountOnly) {
  setRemotes(mgr, {{u"r1"_s, u"Office PC"_s}, {u"r2"_s, u"Home PC"_s}});
  openPanel();
  typeInField(u"office"_s);
  settle();
  // Moves away from tab 0, so that the 0 expected after reopening shows a reset and not a value
  // left untouched.
  provider->changeSearchDataSource(searchTypeAtPosition(2));
  release(Qt::Key_Escape);
  ASSERT_TRUE(panel.isNull());
  openPanel();
  EXPECT_EQ(panel->field()->text(), u"office"_s);
  EXPECT_EQ(provider->tabIndex(), 0);
  EXPECT_EQ(panel->body(), Body::tabs);
  closePanel();

  // The account changes while no panel is open; the text kept under u1 must not appear for u2.
  userId = u"u2"_s;
  openPanel();
  EXPECT_EQ(panel->field()->text(), QString());
  EXPECT_NE(panel->body(), Body::tabs);
}

TEST_F(SearchPanelTest, HistoryKeysFollowTheHighlightAndDeleteRewritesTheFile) {
  // The entries are shown newest first, so row 0 is a7, row 1 is a6 and row 6 is a1.
  remember({u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"a5"_s, u"a6"_s, u"a7"_s});
  openPanel();
  auto* history = qobject_cast<DeviceSearchHistoryWidget*>(panel->bodyWidget());
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(history->entries().size(), 7);
  EXPECT_EQ(history->highlightedIndex(), 0);
  EXPECT_EQ(history->row(0)->height(), 36);
  auto* title = history->findChild<QLabel*>(u"searchRecentTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Recent Searches"_s);
  EXPECT_EQ(title->font().pixelSize(), 12);
  EXPECT_EQ(history->row(0)->findChild<QLabel*>()->font().pixelSize(), 16);

  // Leaving the row drops the highlight at 0, from which Down would lead to 1. The two results
  // that follow, 4 and 2, each lie one step from index 3, the middle of the seven rows.
  history->leaveRow();
  release(Qt::Key_Down);
  EXPECT_EQ(history->highlightedIndex(), 4);
  history->leaveRow();
  release(Qt::Key_Up);
  EXPECT_EQ(history->highlightedIndex(), 2);
  // Up on the first row goes to the last, Down on the last to the first.
  history->hoverRow(0);
  release(Qt::Key_Up);
  EXPECT_EQ(history->highlightedIndex(), 6);
  release(Qt::Key_Down);
  EXPECT_EQ(history->highlightedIndex(), 0);
  // Read before Enter, because the choice fills the field and the history body may then give way
  // to the results.
  const QString chosen = history->chosen().inputString;
  release(Qt::Key_Return);
  EXPECT_EQ(provider->searchText(), chosen);
  EXPECT_EQ(panel->field()->text(), chosen);

  // Emptying the field brings the history back as the body, so the pointer is taken again.
  panel->field()->reset();
  settle();
  history = qobject_cast<DeviceSearchHistoryWidget*>(panel->bodyWidget());
  ASSERT_NE(history, nullptr);
  // Row 1 is a6. Enter on a7 above does not disturb this, as a7 was the newest entry already.
  history->deleteRow(1);
  settle();
  QStringList left;
  for (const History& h : provider->historyList()) left.append(h.inputString);
  EXPECT_EQ(left.size(), 6);
  EXPECT_FALSE(left.contains(u"a6"_s));

  history = qobject_cast<DeviceSearchHistoryWidget*>(panel->bodyWidget());
  ASSERT_NE(history, nullptr);
  history->hoverRow(0);
  history->tapRow(0);
  settle();
  EXPECT_TRUE(events.contains(u"顶部搜索|最近搜索记录|"_s));
}

TEST_F(SearchPanelTest, ScreenshotsOfHistoryResultsAndIdPanel) {
  setRemotes(mgr, {{u"r1"_s, u"Office PC"_s}, {u"r2"_s, u"Office Laptop"_s, false}, {u"r3"_s, u"Home PC"_s}});
  remember({u"home"_s, u"office"_s});
  openPanel();
  // The picture is saved in the test's folder, and also in the folder named by VN_SEARCH_SHOTS
  // when that variable is set. Saving is not checked; only the colours decide the result.
  auto check = [&](const QString& name) {
    const QImage shot = window->grab().toImage();
    shot.save(filePath(name + u".png"_s));
    if (!qEnvironmentVariableIsEmpty("VN_SEARCH_SHOTS")) shot.save(qEnvironmentVariable("VN_SEARCH_SHOTS") + u"/"_s + name + u".png"_s);
    // Not blank: the panel's area holds more than one colour.
    const QRect area = panel->panelRect().intersected(shot.rect());
    QSet<QRgb> colours;
    // Every third pixel in both directions is enough to tell a drawn panel from a flat one. At
    // least four different colours must turn up.
    for (int y = area.top(); y < area.bottom(); y += 3) {
      for (int x = area.left(); x < area.right(); x += 3) colours.insert(shot.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 3) << name.toStdString();
  };
  check(u"search_history"_s);
  typeInField(u"office"_s);
  settle();
  check(u"search_results"_s);
  // Nine digits are taken as an ID, so the tab page shows its connect content and not a list of
  // hits.
  typeInField(u"123456789"_s);
  settle();
  auto* tabsWidget = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  ASSERT_NE(tabsWidget, nullptr);
  EXPECT_EQ(tabsWidget->page()->content(), SearchRestltListWidget::Content::connect);
  check(u"search_id_panel"_s);
}

}  // namespace

namespace {

using namespace search_pages_test;

TEST_F(SearchPagesTest, WithTheAlignmentFlagThePanelKeepsTheTopBarsRowAndMovesAsideWhenNarrow) {
  SearchPageServices::hooks().isShowSmartHardwareInSetting = [] { return true; };
  struct Case {
    int windowWidth;
    int left;
    int width;
  };
  // 1280: no shift, the row is the panel and the switch's 64. 900: shift 136 - (720 - 592) / 2 = 72.
  for (const Case& c : {Case{1280, 180 + (1100 - 596) / 2, 532}, Case{900, 180 + (720 - 72 - 524) / 2, 460}}) {
    window->resize(c.windowWidth, 800);
    // Built directly because openPanel() passes false for the flag. The fixture's `panel` and
    // `closes` are not involved.
    auto* aligned = new DeviceSearchListWidget(true, [] {}, window.get());
    window->show();
    settle();
    EXPECT_EQ(aligned->panelRect().left(), c.left) << c.windowWidth;
    EXPECT_EQ(aligned->panelRect().width(), c.width) << c.windowWidth;
    // Removed before the next size is tried, so that two panels do not share the window.
    delete aligned;
  }
}

}  // namespace

#include "search_panel_test.moc"
