/*
 * Follows a search from the typed text to what a hit opens. The provider turns the text into
 * sections of hits, the tab widget shows them on a page, and a click or Enter on a row ends in a
 * fixture hook or in the HostManagerVm of the test. Key releases come through the dispatcher, and
 * the provider's input-focus flag decides whether Tab and Enter belong to the field or to the
 * results. Tests that need real focus activate the window first; the others set the flag
 * themselves.
 */
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <utility>

#include "group_view_model.h"
#include "host_manager_vm.h"
#include "l10n.h"
#include "result_all_page.h"
#include "search_pages_fixture.h"
#include "search_tab_widget.h"
#include "shell_events.h"
#include "text_highlight.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;
using search_test::setRemotes;
using Content = SearchRestltListWidget::Content;

class SearchResultsTest : public SearchPagesTest {
 protected:
  // Looked up at each call, because the panel replaces its body as the text changes. Null when no
  // panel is open or the body is of another kind.
  SearchTabWidget* tabWidget() const { return panel ? qobject_cast<SearchTabWidget*>(panel->bodyWidget()) : nullptr; }
  // Null as well when the tab page shows something other than the list of all hits, such as the
  // connect content.
  ResultAllPage* allPage() const {
    auto* t = tabWidget();
    return t ? qobject_cast<ResultAllPage*>(t->page()->contentWidget()) : nullptr;
  }
  // Hosts named "Lab NN", online, the first `online` of them connectable with the desktop.
  void labHosts(int count) {
    QList<search_test::HostEntry> hosts;
    // The number is padded to two digits, so "lab 1" matches Lab 10 to Lab 13 but not Lab 01.
    for (int i = 0; i < count; ++i) hosts.append({u"r%1"_s.arg(i), u"Lab %1"_s.arg(i, 2, 10, QChar(u'0'))});
    setRemotes(mgr, hosts);
  }
};

TEST_F(SearchResultsTest, TabsTakeTurnsFromOtherBackToAllAndOtherShowsNoResult) {
  labHosts(3);
  openPanel();
  type(u"lab"_s);
  auto* tabs = tabWidget();
  ASSERT_NE(tabs, nullptr);
  // Entries 1 and 5 are compared with themselves, which leaves their wording open but still fixes
  // the number of tabs at seven and the place of the others.
  EXPECT_EQ(tabs->tabs(), (QStringList{u"All"_s, tabs->tabs().at(1), u"Device Name"_s, u"MAC/IP"_s, u"Group"_s,
                                       tabs->tabs().at(5), u"Other"_s}));
  EXPECT_EQ(tabs->tabBar()->height(), SearchTabWidget::kBarHeight);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(tabs->page()->content(), Content::allResults);

  // While the field has the focus Tab stays in it.
  provider->setHasInputFocus(true);
  release(Qt::Key_Tab);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  provider->setHasInputFocus(false);
  tabs->tapTab(6);
  settle();
  EXPECT_TRUE(events.contains(u"顶部搜索|切换搜索类型|Other"_s));
  EXPECT_EQ(tabs->page()->content(), Content::noResult);
  // Tab 6 is the last of the seven, so one more Tab has to wrap round to 0.
  release(Qt::Key_Tab);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(provider->tabIndex(), 0);
}

TEST_F(SearchResultsTest, AnExactIdShowsThePartnerIdTabAlsoAfterAnIdPanelWasDisposed) {
  labHosts(3);
  openPanel();
  // An ordinary text first, so that the tab widget already exists when the ID arrives and has to
  // be told to move to tab 1.
  type(u"lab"_s);
  type(u"123456789"_s);
  auto* tabs = tabWidget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(tabs->page()->content(), Content::connect);
  EXPECT_TRUE(provider->fastcodeTabFocus());
  // Back to All: the ID panel goes; a new exact ID still reaches the tab bar.
  tabs->tapTab(0);
  settle();
  EXPECT_NE(tabs->page()->content(), Content::connect);
  EXPECT_FALSE(provider->fastcodeTabFocus());
  type(u"lab"_s);
  type(u"987654321"_s);
  // `tabs` is used without a new lookup: going from an ID to a text and back to an ID keeps the
  // results as the body, and so the same tab widget.
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(tabs->page()->content(), Content::connect);
  EXPECT_EQ(SearchJumpSlot::ownerCount(), 2);
}

TEST_F(SearchResultsTest, ArrowsWrapAroundTheRowsAndEnterWaitsForTheFocusToLeaveTheField) {
  labHosts(14);
  openPanel();
  type(u"lab"_s);
  ResultAllPage* page = allPage();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->allHostCount(), 10);
  EXPECT_EQ(page->location(), (HoverLocationModel{0, 0}));
  // Up on the first row goes to the last row of the last section and to the end of the list.
  release(Qt::Key_Up);
  // The last position is worked out from the provider's own sections. shownHosts holds the rows on
  // display, which can be fewer than the hits until View All is clicked.
  const int lastSection = static_cast<int>(provider->pageModels().first().tabs.first().sections->size()) - 1;
  const int lastRow = static_cast<int>(provider->pageModels().first().tabs.first().sections->at(lastSection)->shownHosts.size()) - 1;
  EXPECT_EQ(page->location(), (HoverLocationModel{lastSection, lastRow}));
  EXPECT_EQ(page->scrollTarget(), page->scrollArea()->verticalScrollBar()->maximum());
  // Down on the last row goes back to the first and to the top.
  release(Qt::Key_Down);
  EXPECT_EQ(page->location(), (HoverLocationModel{0, 0}));
  EXPECT_EQ(page->scrollTarget(), 0);

  // The flag makes the first Enter count as typed in the field, so none of the three results may
  // change, although row 1 is highlighted.
  provider->setHasInputFocus(true);
  page->hoverRow(0, 1);
  release(Qt::Key_Return);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(devicePageOpens, 0);
  EXPECT_EQ(provider->isClickedResult(), false);
  // Only the flag differs between the two Enters; the highlighted row is the same.
  provider->setHasInputFocus(false);
  release(Qt::Key_Return);
  // Without a host list of two entries a host opens nothing, but the click is remembered.
  EXPECT_TRUE(provider->isClickedResult());
}

TEST_F(SearchResultsTest, ViewAllShowsEveryHitAndTheConnectButtonOnlyOnTheHighlightedOnlineRow) {
  QList<search_test::HostEntry> hosts;
  // One host of the twelve, number 1, is offline.
  for (int i = 0; i < 12; ++i) hosts.append({u"r%1"_s.arg(i), u"Lab %1"_s.arg(i, 2, 10, QChar(u'0')), i != 1});
  setRemotes(mgr, hosts);
  openPanel();
  type(u"lab"_s);
  ResultAllPage* page = allPage();
  ASSERT_NE(page, nullptr);
  QWidget* more = page->viewAllButton(0);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(static_cast<QPushButton*>(more)->text(), u"View All Devices"_s);
  page->clickViewAll(0);
  settle();
  // The click may have replaced the page, so the old pointer is not used further.
  page = allPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->viewAllButton(0), nullptr);
  // Row 11 is the last of the twelve, so its presence shows that the section is no longer cut
  // short.
  EXPECT_NE(page->rowWidget(0, 11), nullptr);
  EXPECT_TRUE(events.contains(u"顶部搜索|搜索结果|查看全部设备"_s));

  // isHidden() tells whether the button itself was hidden, whatever the state of its parents, so a
  // row scrolled out of view gives the same answer.
  auto button = [&](int row) { return page->rowWidget(0, row)->findChild<QPushButton*>(u"searchResultConnect"_s); };
  EXPECT_FALSE(button(0)->isHidden());
  EXPECT_TRUE(button(2)->isHidden());
  // On the highlighted online row the text may take 398 px, against 468 on the offline one below:
  // the 70 px between them are left free where the button is shown.
  EXPECT_EQ(page->rowWidget(0, 0)->findChild<TextHighlight*>()->maximumWidth(), 398);
  const auto& rows = provider->pageModels().first().tabs.first().sections->first()->shownHosts;
  // The offline host is searched for, since the order of the hits need not be that of the list
  // handed in.
  int offline = -1;
  for (int i = 0; i < rows.size(); ++i) {
    if (!rows.at(i)->isOnline) offline = i;
  }
  ASSERT_GE(offline, 0);
  page->hoverRow(0, offline);
  EXPECT_TRUE(button(offline)->isHidden());
  EXPECT_EQ(page->rowWidget(0, offline)->findChild<TextHighlight*>()->maximumWidth(), 468);
  // Any row other than the offline one will do: row 1 if the offline host stands first, otherwise
  // row 0.
  const int online = offline == 0 ? 1 : 0;
  // The button is shown on the highlighted row, so the row is hovered before its button is
  // clicked.
  page->hoverRow(0, online);
  button(online)->click();
  settle();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().remoteId, rows.at(online)->host->remoteId());
  EXPECT_EQ(opened.first().type, PluginType::desktop);
  // The click passes the single-point check before the session opens. The check is answered by
  // singlePointAllows, which is true unless a test changes it.
  EXPECT_EQ(singlePointChecks, 1);
  EXPECT_TRUE(events.contains(u"顶部搜索|设备搜索结果_远程桌面|"_s));
}

// Each key typed on shows the new search's rows as a page made for them would: the first row
// highlighted, the list at its top, every row's text and marking those of the new hits, whether
// the rows are refilled in place or made anew for a different number of rows.
TEST_F(SearchResultsTest, TypingOnShowsEachSearchAsAFreshPage) {
  labHosts(14);
  openPanel();
  typeInField(u"la"_s);
  ResultAllPage* page = allPage();
  ASSERT_NE(page, nullptr);
  // Moves the highlight to row 2, so that the row 0 expected after the next key shows a real
  // reset.
  release(Qt::Key_Down);
  release(Qt::Key_Down);
  ASSERT_EQ(page->location(), (HoverLocationModel{0, 2}));

  // A failed ASSERT inside the lambda leaves the lambda and not the test, so the later searches
  // are still checked. The keyword in the messages tells them apart.
  auto check = [&](const QString& keyword) {
    ResultAllPage* shown = allPage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->location(), (HoverLocationModel{0, 0})) << keyword.toStdString();
    EXPECT_EQ(shown->scrollTarget(), 0);
    EXPECT_EQ(shown->scrollArea()->verticalScrollBar()->value(), 0);
    const auto& rows = provider->pageModels().first().tabs.first().sections->first()->shownHosts;
    ASSERT_EQ(shown->honverModel(), rows.first());
    for (int r = 0; r < rows.size(); ++r) {
      QWidget* row = shown->rowWidget(0, r);
      ASSERT_NE(row, nullptr) << r;
      EXPECT_EQ(rows.at(r)->isHover, r == 0) << r;
      auto* text = row->findChild<TextHighlight*>();
      ASSERT_NE(text, nullptr);
      // Compares the hit object and not its text, so a row that still holds the hit of the search
      // before fails even when both have the same title.
      EXPECT_EQ(text->options().hit, rows.at(r)) << r;
      EXPECT_EQ(text->options().keyword, keyword) << r;
      EXPECT_EQ(text->plainText(), rows.at(r)->title) << r;
      int marked = 0;
      // The spans are built again from the row's options. They keep the title's capitals, hence
      // toLower(), and each "Lab NN" holds the keyword once, so one marked span is expected.
      for (const auto& span : TextHighlight::buildSpans(text->options(), l10n())) {
        if (span.kind != HighlightSpanKind::marked) continue;
        ++marked;
        EXPECT_EQ(span.text.toLower(), keyword) << r;
      }
      EXPECT_EQ(marked, 1) << r;
    }
    // The place after the last row has to be empty. Rows left over from a longer search, as when
    // ten shrink to four, would show up here.
    EXPECT_EQ(shown->rowWidget(0, static_cast<int>(rows.size())), nullptr);
  };
  // Keys typed on, as the user goes: no emptying of the field in between.
  QLineEdit* edit = panel->field()->lineEdit();
  auto typeOn = [&](const QString& keys) {
    QTest::keyClicks(edit, keys);
    settle();
  };
  typeOn(u"b"_s);
  check(u"lab"_s);
  typeOn(u" 1"_s);  // four rows: Lab 10 to Lab 13
  check(u"lab 1"_s);
  // Backspace turns "lab 1" into "lab ", and the 0 makes it "lab 0". There is no settle() between
  // the two keys, so the second change follows close on the first.
  QTest::keyClick(edit, Qt::Key_Backspace);
  typeOn(u"0"_s);  // ten rows again: Lab 00 to Lab 09
  check(u"lab 0"_s);
}

}  // namespace

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;

class SearchOpenHostTest : public SearchPagesTest {
 protected:
  GroupViewModel groups{mgr};
  // Declared after `groups`, which its constructor takes, and so destroyed before it. TearDown
  // runs before either goes, so the panel and the hook that returns &vm are gone by then.
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
};

TEST_F(SearchOpenHostTest, EnterOnAHostHitSelectsItOnItsPageOfAllDevicesAndClosesThePanel) {
  QList<search_test::HostEntry> hosts;
  for (int i = 0; i < 30; ++i) hosts.append({u"r%1"_s.arg(i), u"Lab %1"_s.arg(i, 2, 10, QChar(u'0'))});
  search_test::setRemotes(mgr, hosts);
  vm.updateGroupListData();
  ASSERT_GE(vm.getGroupList().size(), 2);
  const auto all = vm.getGroupList().at(1).hostList;
  ASSERT_GT(all.size(), 20);
  // Index 20 is the 21st host, far enough down to stand on page 2. A selection that does not turn
  // the page fails the check of currentPage() below.
  const std::shared_ptr<VNHost> target = all.at(20);
  SearchPageServices::hooks().hostManagerVm = [this] { return &vm; };

  openPanel();
  // The full name is typed; as the names differ in their two digits, it fits this host alone and
  // the highlighted hit is the target.
  typeInField(target->name());
  // Typing may leave the provider counting the field as focused, and Enter would then open
  // nothing.
  provider->setHasInputFocus(false);
  release(Qt::Key_Return);
  settle();
  EXPECT_EQ(devicePageOpens, 1);
  ASSERT_TRUE(vm.selectedHost());
  EXPECT_EQ(vm.selectedHost()->remoteId(), target->remoteId());
  EXPECT_EQ(vm.currentPage(), 2);
  EXPECT_EQ(closes, 1);
  // value(0) gives an empty entry when the history is empty, so the comparison fails without
  // reading past the end.
  EXPECT_EQ(provider->historyList().value(0).inputString, target->name());
}

TEST_F(SearchOpenHostTest, ThisPcsConnectButtonShowsTheSelfAlertAndOpensNothing) {
  // This PC stands in the cache under "-1" while it is not bound.
  search_test::setRemotes(mgr, {{u"-1"_s, u"Lab 01"_s}});
  openPanel();
  type(u"lab"_s);
  auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  ASSERT_NE(tabs, nullptr);
  auto* page = qobject_cast<ResultAllPage*>(tabs->page()->contentWidget());
  ASSERT_NE(page, nullptr);
  const auto hit = provider->pageModels().first().tabs.first().sections->first()->shownHosts.first();
  // Makes sure that the alert below comes from the host being this PC and not from some other
  // refusal.
  ASSERT_TRUE(hit->host->isSelfClient());
  // The row's handler is a coroutine. Awaiting it directly means that its whole course, with the
  // alert, is over before the checks.
  vn::test::awaitTask(page->_clickRowEvent(hit, ClickType::toConnect));
  EXPECT_EQ(selfAlerts, 1);
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;

class SearchOpenGroupTest : public SearchPagesTest {
 protected:
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
};

TEST_F(SearchOpenGroupTest, AGroupHitOpensTheGroupWithItsSubGroupsExpandedAndClosesThePanel) {
  search_test::setRemotes(mgr, {{u"r1"_s, u"Lab 01"_s}, {u"r2"_s, u"Lab 02"_s}});
  // The third value names the parent: group 11 lies under group 10.
  search_test::setGroups(mgr, {{u"10"_s, u"Plant"_s, {}}, {u"11"_s, u"Plant Floor"_s, u"10"_s}});
  vm.updateGroupListData();
  ASSERT_GE(vm.getGroupList().size(), 2);
  SearchPageServices::hooks().hostManagerVm = [this] { return &vm; };
  openPanel();
  // "plant floor" fits the sub-group but not its parent "Plant", so the group hit found below is
  // 11.
  type(u"plant floor"_s);
  // Stays null if no group hit turns up, and the ASSERT after the loop then ends the test before
  // the pointer is used.
  SearchHostModelPtr hit;
  for (const auto& hitRow : provider->allHits()) {
    if (hitRow->sectionType == SearchSectionType::group) hit = hitRow;
  }
  ASSERT_TRUE(hit);
  auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  ASSERT_NE(tabs, nullptr);
  auto* page = qobject_cast<ResultAllPage*>(tabs->page()->contentWidget());
  ASSERT_NE(page, nullptr);
  // toDetail asks for the hit's place among the devices, where toConnect would ask for a session.
  vn::test::awaitTask(page->_clickRowEvent(hit, ClickType::toDetail));
  settle();
  EXPECT_EQ(devicePageOpens, 1);
  EXPECT_EQ(vm.selectedTagId(), u"11"_s);
  ASSERT_TRUE(vm.getCurrentGroupItem());
  EXPECT_TRUE(vm.getCurrentGroupItem()->isExpand);
  EXPECT_EQ(closes, 1);
}

}  // namespace

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;

TEST_F(SearchPagesTest, ATabComponentMadeWhileItsPredecessorGoesStillHearsTheNextTabEvent) {
  search_test::setRemotes(mgr, {{u"r1"_s, u"Lab 01"_s}});
  // No panel is opened here, so the text is set on the provider before the tab widgets are made.
  // It is no ID, and only the event can move the selection to tab 1.
  provider->updateInputString(u"lab"_s);
  auto* first = new SearchTabWidget(*provider, [] {}, window.get());
  auto* second = new SearchTabWidget(*provider, [] {}, window.get());
  // The old widget goes after the new one has subscribed. Its clean-up may end its own
  // subscription only; if it ended a shared one, the event below would not reach `second`.
  delete first;
  VNEventBus::publish(SearchEvent(true));
  settle();
  EXPECT_EQ(second->selectedIndex(), 1);
  delete second;
}

}  // namespace

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;

TEST_F(SearchPagesTest, TheTabThatLeavesTheFieldKeepsTheTabAndEnterThenOpensTheHighlightedHit) {
  search_test::setRemotes(mgr, {{u"-1"_s, u"Lab 01"_s}, {u"r2"_s, u"Lab 02"_s}});
  openPanel();
  typeInField(u"lab"_s);
  auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  ASSERT_NE(tabs, nullptr);
  QLineEdit* edit = panel->field()->lineEdit();
  window->activateWindow();
  // Qt gives a widget the keyboard focus only in an active window. Without this wait setFocus()
  // might not be reported and hasInputFocus() would stay false.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  edit->setFocus();
  settle();
  ASSERT_TRUE(provider->hasInputFocus());
  // Enter in the field opens nothing.
  // The dispatcher hears the window's copy of a release: the press goes to the field, the release
  // through the dispatcher.
  QTest::keyPress(edit, Qt::Key_Return);
  release(Qt::Key_Return);
  // None of the three numbers can be negative, so the sum is 0 only if nothing was opened by any
  // of the three ways.
  EXPECT_EQ(selfAlerts + static_cast<int>(opened.size()) + devicePageOpens, 0);
  EXPECT_FALSE(provider->isClickedResult());
  // The focus leaves the field at the press, so the release that follows finds it outside already.
  // That release still belongs to the same Tab and must not change the tab.
  QTest::keyPress(edit, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), edit);
  release(Qt::Key_Tab);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_FALSE(provider->hasInputFocus());
  // Now Enter opens the highlighted hit (remembered in the history).
  release(Qt::Key_Return);
  EXPECT_TRUE(provider->isClickedResult());
  // A further Tab outside the field moves on.
  release(Qt::Key_Tab);
  // This Tab began with the focus outside the field, so its release counts and moves from tab 0 to
  // tab 1.
  EXPECT_EQ(tabs->selectedIndex(), 1);
}

// A busy engine gets the Tab's release and the keys typed after it in one batch, all queued before
// anything posted while the release is handled: Enter must still find the focus gone.
TEST_F(SearchPagesTest, KeysQueuedBehindTheTabThatLeavesTheFieldStillOpenTheHighlightedHit) {
  search_test::setRemotes(mgr, {{u"-1"_s, u"Lab 01"_s}, {u"r2"_s, u"Lab 02"_s}});
  openPanel();
  typeInField(u"lab"_s);
  auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  ASSERT_NE(tabs, nullptr);
  QLineEdit* edit = panel->field()->lineEdit();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  edit->setFocus();
  settle();
  ASSERT_TRUE(provider->hasInputFocus());
  // The press alone is sent at once and moves the focus; its release is the first event of the
  // batch.
  QTest::keyPress(edit, Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), edit);
  // The native window exists because openPanel() has shown the widget. Posting to it sends the
  // keys along the window's own path, where release() would go straight to the dispatcher.
  QWindow* target = window->windowHandle();
  ASSERT_NE(target, nullptr);
  const std::pair<QEvent::Type, int> batch[] = {{QEvent::KeyRelease, Qt::Key_Tab},
                                                {QEvent::KeyPress, Qt::Key_Down},
                                                {QEvent::KeyRelease, Qt::Key_Down},
                                                {QEvent::KeyPress, Qt::Key_Return},
                                                {QEvent::KeyRelease, Qt::Key_Return}};
  // postEvent() takes over each event, so nothing is deleted here. All five are queued before
  // settle() handles the first, and they are delivered in this order.
  for (const auto& [type, key] : batch) QCoreApplication::postEvent(target, new QKeyEvent(type, key, Qt::NoModifier));
  settle();
  EXPECT_EQ(tabs->selectedIndex(), 0) << "the Tab that left the field changed the tab";
  EXPECT_FALSE(provider->hasInputFocus());
  EXPECT_TRUE(provider->isClickedResult()) << "Enter behind the Tab was taken as typed in the field";
}

}  // namespace
