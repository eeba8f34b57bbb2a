// Group management against the stand-in back end: the manage menu's entries, the add and edit
// dialog's name rules, what each request sends, the toasts and the group error messages.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app_localizations.h"
#include "edit_group_dialog_widget.h"
#include "group_error_tips.h"
#include "host_standin_fixture.h"
#include "l10n.h"
#include "localization_scope.h"
#include "mixin_group_manage.h"
#include "vn_host_group.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

class RecordingUi final : public GroupManageUi {
 public:
  bool isPersonal() override { return personal; }
  void toast(const QString& text) override { toasts << text; }
  QCoro::Task<bool> confirmDelete(QWidget*, QString title, QString body) override {
    confirms << title + u'|' + body;
    co_return confirm;
  }
  void showEditDialog(QWidget*, std::function<EditGroupDialogWidget*(std::function<void()> close)> make) override {
    dialog.reset(make([this] { ++closes; }));
  }
  void showMenu(QWidget*, QPoint, QStringList entries, std::function<void(int)> chosen) override {
    menus << entries;
    choose = std::move(chosen);
  }

  bool personal = true;
  bool confirm = true;
  QStringList toasts;
  QStringList confirms;
  QList<QStringList> menus;
  std::function<void(int)> choose;
  std::unique_ptr<EditGroupDialogWidget> dialog;
  int closes = 0;
};

std::shared_ptr<VNHostGroup> group(const QString& tagId, const QString& name = {}, std::optional<qint64> order = {}) {
  auto made = std::make_shared<VNHostGroup>();
  made->tagId = tagId;
  made->name = name.isEmpty() ? u"g"_s + tagId : name;
  made->orderId = order;
  return made;
}

class GroupManageTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    GroupManageUi::install(ui);
    mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"77","info":{"name":"desk"}}],"total":1})"));
    mgr._handleGroups(cbor(R"({"tags":[{"tag_id":"9","parent_id":"","name":"Ops","order_id":1},
                                         {"tag_id":"12","parent_id":"","name":"Sales","order_id":2}]})"));
  }
  void TearDown() override {
    ui->dialog.reset();
    GroupManageUi::install(nullptr);
    HostStandinTest::TearDown();
  }
  QJsonObject bodyOf(const QString& path) const {
    const QList<QJsonObject> sent = callsTo(path);
    if (sent.isEmpty()) return {};
    return QJsonDocument::fromJson(sent.last().value(u"body"_s).toString().toUtf8()).object();
  }
  void type(const QString& text) {
    ui->dialog->input()->clear();
    QTest::keyClicks(ui->dialog->input(), text);
  }
  static void settle() {
    for (int i = 0; i < 50; ++i) QTest::qWait(5);
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  VNHostMgr mgr;
  MixinGroupManage manage{mgr};
};

TEST_F(GroupManageTest, TheMenuOffersItsEntriesByPlaceAndOnlyToPersonalAccounts) {
  const auto ungrouped = group(u"-1"_s);
  const auto first = group(u"9"_s);
  const auto second = group(u"12"_s);
  using T = GroupManageMenuType;
  struct Case {
    std::shared_ptr<VNHostGroup> group, prev, next;
    bool root;
    QList<T> entries;
  };
  const QList<Case> cases = {
      {first, nullptr, second, false, {T::rename, T::down, T::delete_}},
      {second, first, nullptr, false, {T::rename, T::up, T::delete_}},
      {first, ungrouped, second, false, {T::rename, T::down, T::delete_}},
      {ungrouped, nullptr, first, false, {}},
      {nullptr, nullptr, nullptr, true, {T::add}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MixinGroupManage::menuEntries(c.group, c.root, c.prev, c.next), c.entries);
  }
  manage.showGroupManageMenu({}, nullptr, second, false, first, nullptr);
  ASSERT_EQ(ui->menus.size(), 1);
  EXPECT_EQ(ui->menus.first(), (QStringList{u"Rename"_s, u"Move Up"_s, u"Del"_s}));
  manage.showGroupManageMenu({}, nullptr, ungrouped);
  EXPECT_EQ(ui->menus.size(), 1) << "never for -1";
  ui->personal = false;
  manage.showGroupManageMenu({}, nullptr, second, false, first, nullptr);
  EXPECT_EQ(ui->menus.size(), 1) << "business accounts get none";
}

TEST_F(GroupManageTest, TheNameKeepsItsFirst100CodePointsAndRefusesEmoji) {
  manage.addGroup(nullptr);
  ASSERT_TRUE(ui->dialog);
  EXPECT_EQ(ui->dialog->titleLabel()->text(), u"Add Group"_s);
  EXPECT_EQ(ui->dialog->input()->placeholderText(), u"Enter group name"_s);
  EXPECT_EQ(ui->dialog->input()->width(), 360);
  EXPECT_FALSE(ui->dialog->saveButton()->isEnabled()) << "empty";
  ui->dialog->input()->setText(QString(101, u'a'));
  EXPECT_EQ(ui->dialog->groupName(), QString(100, u'a'));
  const QString han = QString(100, QChar(0x6C49)) + u"x"_s;
  ui->dialog->input()->setText(han);
  EXPECT_EQ(ui->dialog->groupName().size(), 100);
  ui->dialog->input()->setText(u"Ops 😀 team"_s);
  EXPECT_EQ(ui->dialog->groupName(), u"Ops  team"_s);
  EXPECT_TRUE(ui->dialog->saveButton()->isEnabled());
}

TEST_F(GroupManageTest, AddingPostsTheNameAndToastsAndAnExistingNameIsRefused) {
  manage.addGroup(nullptr);
  ASSERT_TRUE(ui->dialog);
  type(u"Sales"_s);
  ui->dialog->saveButton()->click();
  EXPECT_EQ(ui->toasts, QStringList{u"Group name already exists"_s});
  EXPECT_EQ(ui->closes, 0) << "stays open";
  EXPECT_TRUE(callsTo(u"/tags"_s).isEmpty());
  answer(u"POST"_s, u"/tags"_s, 200, QJsonObject{{u"tag_id"_s, 30}, {u"name"_s, u"Field"_s}}, 1);
  type(u"Field"_s);
  ui->dialog->saveButton()->click();
  EXPECT_EQ(ui->closes, 1) << "the dialog closes before its request";
  settle();
  EXPECT_EQ(bodyOf(u"/tags"_s), (QJsonObject{{u"name"_s, u"Field"_s}, {u"parent_id"_s, 0}}));
  EXPECT_EQ(ui->toasts.last(), u"Group added"_s);
}

TEST_F(GroupManageTest, RenamingPutsTheNameAndAnUnchangedNameSendsNothing) {
  manage.editGroup(mgr.getGroup(u"9"_s));
  ASSERT_TRUE(ui->dialog);
  EXPECT_EQ(ui->dialog->titleLabel()->text(), u"Edit Group"_s);
  EXPECT_EQ(ui->dialog->input()->text(), u"Ops"_s);
  EXPECT_FALSE(ui->dialog->saveButton()->isEnabled()) << "unchanged";
  QTest::keyClick(ui->dialog->input(), Qt::Key_Return);
  EXPECT_EQ(ui->closes, 1);
  settle();
  EXPECT_TRUE(callsTo(u"/tags/9"_s).isEmpty());
  answer(u"PUT"_s, u"/tags/9"_s, 200, QJsonObject{{u"tag_id"_s, 9}, {u"name"_s, u"Ops team"_s}}, 1);
  type(u"Ops team"_s);
  ui->dialog->saveButton()->click();
  settle();
  ASSERT_EQ(callsTo(u"/tags/9"_s).size(), 1);
  EXPECT_EQ(callsTo(u"/tags/9"_s).first().value(u"method"_s).toString(), u"PUT"_s);
  EXPECT_EQ(ui->toasts.last(), u"Group updated"_s);
}

TEST_F(GroupManageTest, ServerErrorsBecomeTheirMessages) {
  const AppLocalizations& texts = l10n();
  struct Case {
    QVariant body;
    QString text;
  };
  const QList<Case> cases = {
      {QVariantMap{{u"error"_s, u"tag/count_exceeds_limit"_s}, {u"metadata"_s, QVariantMap{{u"limit"_s, 10}}}},
       u"Can create 10 groups only"_s},
      {QVariantMap{{u"error"_s, u"tag/count_exceeds_limit"_s}}, u"Group limit reached"_s},
      {QVariantMap{{u"error"_s, u"tag/tag_remote_exist"_s}}, u"Group has devices, cannot delete"_s},
      {QVariantMap{{u"error"_s, u"tag/other"_s}}, texts.operateFail()},
      {QVariant(u"not a map"_s), texts.operateFail()},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupErrorTips::errorTextOf(c.body, texts), c.text);

  answer(u"POST"_s, u"/tags"_s, 400,
         QJsonObject{{u"error"_s, u"tag/count_exceeds_limit"_s}, {u"metadata"_s, QJsonObject{{u"limit"_s, 10}}}}, 1);
  awaitTask(manage._addGroupItem(u"Eleventh"_s, 0));
  EXPECT_EQ(ui->toasts.last(), u"Can create 10 groups only"_s);
}

TEST_F(GroupManageTest, DeleteAsksFirstAndReportsTheAnswer) {
  ui->confirm = false;
  awaitTask(manage.deleteGroup(mgr.getGroup(u"9"_s)));
  EXPECT_EQ(ui->confirms, QStringList{u"Delete Group|Delete group \"Ops\"?"_s});
  EXPECT_TRUE(callsTo(u"/tags/9"_s).isEmpty()) << "cancelled";
  ui->confirm = true;
  answer(u"DELETE"_s, u"/tags/9"_s, 400, QJsonObject{{u"error"_s, u"tag/tag_remote_exist"_s}}, 1);
  awaitTask(manage.deleteGroup(mgr.getGroup(u"9"_s)));
  EXPECT_EQ(ui->toasts.last(), u"Group has devices, cannot delete"_s);
  answer(u"DELETE"_s, u"/tags/9"_s, 204, QJsonValue(), 1);
  awaitTask(manage.deleteGroup(mgr.getGroup(u"9"_s)));
  EXPECT_EQ(ui->toasts.last(), u"Group deleted"_s);
}

TEST_F(GroupManageTest, OrderingSwapsTwoPlacesOrSendsTheSiblingsFromTwo) {
  answer(u"POST"_s, u"/tags/orders"_s, 200, QJsonObject{}, 1);
  awaitTask(manage.upGroup(mgr.getGroup(u"12"_s), mgr.getGroup(u"9"_s)));
  EXPECT_EQ(bodyOf(u"/tags/orders"_s).value(u"tag_order_ids"_s).toArray(),
            (QJsonArray{QJsonObject{{u"tag_id"_s, 12}, {u"order_id"_s, 1}}, QJsonObject{{u"tag_id"_s, 9}, {u"order_id"_s, 2}}}));
  EXPECT_EQ(ui->toasts.last(), u"Success"_s);
  awaitTask(manage.upGroup(group(u"abc"_s), group(u"9"_s)));
  EXPECT_EQ(callsTo(u"/tags/orders"_s).size(), 1) << "a tag id that is no number sends nothing";

  const QList<std::shared_ptr<VNHostGroup>> dragged = {group(u"3"_s), group(u"1"_s), group(u"2"_s), group(u"4"_s),
                                                       group(u"5"_s)};
  const auto items = MixinGroupManage::orderItems(dragged);
  ASSERT_TRUE(items);
  QList<qint64> ids, orders;
  for (const TagOrderItem& item : *items) {
    ids << item.tagId;
    orders << item.orderId;
  }
  EXPECT_EQ(ids, (QList<qint64>{3, 1, 2, 4, 5}));
  EXPECT_EQ(orders, (QList<qint64>{2, 3, 4, 5, 6}));
  EXPECT_FALSE(MixinGroupManage::orderItems({group(u"1"_s), group(u"x"_s)}));
}

TEST_F(GroupManageTest, MovingAHostPostsItsOneGroupWithoutAToast) {
  answer(u"POST"_s, u"/tags/batch/77"_s, 200, QJsonObject{}, 1);
  awaitTask(manage.moveHostTo(mgr.hostGroupGetHost(u"77"_s), mgr.getGroup(u"9"_s)));
  EXPECT_EQ(bodyOf(u"/tags/batch/77"_s), (QJsonObject{{u"remote_id"_s, 77}, {u"tag_ids"_s, QJsonArray{9}}}));
  EXPECT_TRUE(ui->toasts.isEmpty());
  const auto host = mgr.hostGroupGetHost(u"77"_s);
  ASSERT_TRUE(host);
}

}  // namespace
