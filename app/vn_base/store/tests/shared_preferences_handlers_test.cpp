/*
 * Checks the preference messages from both ends: handlers called directly with CBOR requests, and
 * the utils called as a sub-window would, through a messenger that passes each request to those
 * same handlers. Either way the values land in the app_prefs box, so a case can write by one path
 * and read by the other. The messenger records the method names, which shows whether a call went
 * by message or straight to the box. Each case sets the messenger it needs, and the fixture takes
 * it back afterwards.
 */
#include <QtCore/QCborValue>
#include <QtCore/QVariantList>

#include "box_store.h"
#include "hive_key_store_impl.h"
#include "i_main_window_messenger.h"
#include "p_store.h"
#include "safe_shared_preferences_utils.h"
#include "shared_preferences_handlers.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Stands where the window framework's hub will: a sub-window's request crosses as CBOR, the main
// window's registered handler answers, and the answer crosses back.
class LoopbackMessenger final : public IMainWindowMessenger {
 public:
  LoopbackMessenger() {
    // Takes the handlers from the list the main window registers, so a name missing there is
    // answered with null here as well.
    for (const auto& [name, handler] : SharedPreferencesUtils::mainWindowHandlers()) {
      _handlers.insert(name, handler);
    }
  }

  bool isSubWindow() const override { return subWindow; }

  // Both parameters are taken by value, so the coroutine still owns them after it suspends in the
  // handler.
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override {
    // Recorded before the lookup, so a request without a handler is listed too.
    methods << method;
    const auto handler = _handlers.value(method);
    if (!handler) {
      co_return QCborValue(QCborValue::Null);
    }
    const QCborMap received = acrossTheWire(request).toMap();
    const QCborValue answer = co_await handler(received);
    co_return acrossTheWire(answer);
  }

  // Encoding to bytes and back leaves only what CBOR can carry. An int returns as a 64-bit
  // integer, which is why cases below expect 5LL for a stored 5.
  static QCborValue acrossTheWire(const QCborValue& value) {
    return QCborValue::fromCbor(value.toCbor());
  }

  bool subWindow = true;
  QStringList methods;

 private:
  QHash<QString, MainWindowMessageHandler> _handlers;
};

}  // namespace

class PreferenceMessagesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // One read is enough to open the config box before the case starts; its result does not
    // matter.
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
  }

  static QCborValue call(QCoro::Task<QCborValue> task) { return awaitTask(std::move(task)); }
  static QVariant call(QCoro::Task<QVariant> task) { return awaitTask(std::move(task)); }

  // The key is a CBOR value, not a text, so that cases can also build requests with a number or a
  // null as the key.
  static QCborMap request(const QCborValue& key, const QCborValue& value) {
    QCborMap map;
    map.insert(u"shared_preferences_key"_s, key);
    map.insert(u"shared_preferences_value"_s, value);
    return map;
  }
};

TEST_F(PreferenceMessagesTest, GetAndSetIfEmptyAnswersWhatWasStoredBefore) {
  const QCborMap req = request(u"uninstallCreditInfo"_s, u"1"_s);
  // The answer is the value from before the call: empty text the first time, then the "1" that the
  // first call stored. The call after the restart shows that it reached the disk.
  EXPECT_EQ(call(SharedPreferencesHandlers::getAndSetIfEmpty(req)), QCborValue(u""_s));
  EXPECT_EQ(call(SharedPreferencesHandlers::getAndSetIfEmpty(req)), QCborValue(u"1"_s));
  restart();
  EXPECT_EQ(call(SharedPreferencesHandlers::getAndSetIfEmpty(req)), QCborValue(u"1"_s));
}

TEST_F(PreferenceMessagesTest, GetAndSetIfEmptyTreatsAStoredEmptyTextOrNullAsAbsent) {
  for (const QVariant& stored : {QVariant(u""_s), QVariant()}) {
    awaitTask(SharedPreferencesUtils::setData(u"k"_s, stored));
    call(SharedPreferencesHandlers::getAndSetIfEmpty(request(u"k"_s, u"1"_s)));
    EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"k"_s)), QVariant(u"1"_s));
    // Deleted so the next round starts without the "1" this one stored.
    awaitTask(SharedPreferencesUtils::deleteData(u"k"_s));
  }
  // Anything else, a false or a zero included, is a value and stays.
  for (const QVariant& stored : {QVariant(false), QVariant(0), QVariant(u"0"_s)}) {
    awaitTask(SharedPreferencesUtils::setData(u"k"_s, stored));
    call(SharedPreferencesHandlers::getAndSetIfEmpty(request(u"k"_s, u"1"_s)));
    EXPECT_NE(awaitTask(SharedPreferencesUtils::getData(u"k"_s)), QVariant(u"1"_s));
  }
}

TEST_F(PreferenceMessagesTest, AnEmptyOrMissingKeyTouchesNothing) {
  // Four ways to have no usable key: empty, left out, a number and a null. The number 7 is not
  // turned into the text "7".
  QCborMap valueOnly;
  valueOnly.insert(u"shared_preferences_value"_s, u"1"_s);
  const QCborMap emptyKeyRequests[] = {request(u""_s, u"1"_s), valueOnly,
                                       request(7, u"1"_s), request(QCborValue(QCborValue::Null), 1)};
  for (const QCborMap& req : emptyKeyRequests) {
    EXPECT_TRUE(call(SharedPreferencesHandlers::getAndSetIfEmpty(req)).isNull());
    call(SharedPreferencesHandlers::setData(req));
    call(SharedPreferencesHandlers::deleteData(req));
  }
  QCborMap get;
  // Without a key, getData answers the request's default value, or null when there is none.
  get.insert(u"shared_preferences_default_value"_s, 3);
  EXPECT_EQ(call(SharedPreferencesHandlers::getData(get)), QCborValue(3));
  EXPECT_TRUE(call(SharedPreferencesHandlers::getData({})).isNull());
  // The box was never opened, let alone written.
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"app_prefs"_s));
}

TEST_F(PreferenceMessagesTest, SubWindowValuesKeepTheirKindThroughTheMainWindow) {
  LoopbackMessenger messenger;
  SharedPreferencesMessageUtils::setMessenger(&messenger);
  const QVariant values[] = {true, 5, 2.5, u"5"_s, QVariantList{1, u"a"_s},
                             QVariantMap{{u"k"_s, false}}};
  for (int i = 0; i < 6; ++i) {
    awaitTask(SafeSharedPreferencesUtils::setData(u"v"_s + QString::number(i), values[i]));
  }
  // Closes the boxes, so the values below are read from disk.
  restart();
  for (int i = 0; i < 6; ++i) {
    const QVariant read =
        awaitTask(SafeSharedPreferencesUtils::getData(u"v"_s + QString::number(i), u"d"_s));
    EXPECT_EQ(read, values[i]) << i;
    // QVariant compares numbers by value, so 5 and 5.0 would pass the check above; the CBOR type
    // tells an integer from a double.
    EXPECT_EQ(QCborValue::fromVariant(read).type(), QCborValue::fromVariant(values[i]).type()) << i;
  }
  EXPECT_EQ(awaitTask(SafeSharedPreferencesUtils::getData(u"absent"_s, 4)), QVariant(4LL));
  // The default 4 given above must not have been stored: a later read without a default finds
  // nothing.
  restart();
  EXPECT_FALSE(awaitTask(SafeSharedPreferencesUtils::getData(u"absent"_s)).isValid());

  awaitTask(SafeSharedPreferencesUtils::deleteData(u"v0"_s));
  EXPECT_FALSE(awaitTask(SafeSharedPreferencesUtils::getData(u"v0"_s)).isValid());
  EXPECT_EQ(awaitTask(SafeSharedPreferencesUtils::getData(u"v1"_s)), QVariant(5LL));
  // Shows that the delete went through the main window and not straight to the box.
  EXPECT_TRUE(messenger.methods.contains(u"shared_preferences_delete_data"_s));
}

TEST_F(PreferenceMessagesTest, SubWindowGetAndSetIfEmptyAsksForTheUninstallFlag) {
  LoopbackMessenger messenger;
  SharedPreferencesMessageUtils::setMessenger(&messenger);
  // The call takes no arguments: the utils fill in the key and the "1", which the last check finds
  // in the box under uninstallCreditInfo.
  EXPECT_EQ(call(SharedPreferencesMessageUtils::getAndSetIfEmpty()), QVariant(u""_s));
  EXPECT_EQ(call(SharedPreferencesMessageUtils::getAndSetIfEmpty()), QVariant(u"1"_s));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"uninstallCreditInfo"_s)), QVariant(u"1"_s));
}

TEST_F(PreferenceMessagesTest, TheMainWindowUsesTheBoxWithoutMessages) {
  LoopbackMessenger messenger;
  // With this off, the same utils must reach the box without sending, so `methods` stays empty.
  messenger.subWindow = false;
  SharedPreferencesMessageUtils::setMessenger(&messenger);
  awaitTask(SafeSharedPreferencesUtils::setData(u"k"_s, 1));
  EXPECT_EQ(awaitTask(SafeSharedPreferencesUtils::getData(u"k"_s)), QVariant(1LL));
  EXPECT_TRUE(messenger.methods.isEmpty());
}

TEST_F(PreferenceMessagesTest, RegistersFiveHandlersUnderTheMessageNames) {
  QStringList names;
  for (const auto& [name, handler] : SharedPreferencesUtils::mainWindowHandlers()) {
    names << name;
    EXPECT_TRUE(static_cast<bool>(handler));
  }
  // Compares the order as well as the names, so a handler added or moved in the list needs a
  // change here.
  EXPECT_EQ(names, (QStringList{u"shared_preferences_set_data"_s, u"shared_preferences_get_data"_s,
                                u"shared_preferences_get_and_set_if_empty"_s,
                                u"shared_preferences_delete_data"_s,
                                u"shared_preferences_delete_all_data"_s}));
  call(SharedPreferencesHandlers::setData(request(u"a"_s, 1)));
  call(SharedPreferencesHandlers::deleteAllData({}));
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"a"_s)).isValid());
}
