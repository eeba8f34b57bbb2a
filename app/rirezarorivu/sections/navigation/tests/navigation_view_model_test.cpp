#include <memory>

#include <QtCore/QObject>

#include <gtest/gtest.h>

#include "navigation_view_model.h"

using namespace Qt::StringLiterals;

namespace {

// A page that records what it hears, into a log shared by every page of a case.
class RecordingPage final : public QObject, public IMainNavigationListener {
 public:
  RecordingPage(QString name, QStringList* log) : _name(std::move(name)), _log(log) {}
  void callbackMainNavigatioChange(DestinationHandlerType type) override {
    _log->append(_name + u':' + destinationHandlerTypeName(type));
    if (onCall) onCall();
  }
  std::function<void()> onCall;

 private:
  QString _name;
  QStringList* _log;
};

class NotAnObject final : public IMainNavigationListener {
 public:
  void callbackMainNavigatioChange(DestinationHandlerType) override { ++calls; }
  int calls = 0;
};

class NavigationViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override { NavigationViewModel::resetForTest(); }
  void TearDown() override { NavigationViewModel::resetForTest(); }
  QStringList log;
};

TEST_F(NavigationViewModelTest, CallsEachPageOnceNewestFirstEvenWhenRegisteredTwice) {
  RecordingPage oldest(u"device"_s, &log);
  RecordingPage newest(u"hardware"_s, &log);
  NavigationViewModel::addListener(&oldest);
  NavigationViewModel::addListener(&newest);
  NavigationViewModel::addListener(&oldest);

  NavigationViewModel::notifyListeners(DestinationHandlerType::setup);
  NavigationViewModel::notifyListeners(DestinationHandlerType::home);

  EXPECT_EQ(log, (QStringList{u"hardware:setup"_s, u"device:setup"_s, u"hardware:home"_s, u"device:home"_s}));
  EXPECT_EQ(NavigationViewModel::entryCountForTest(), 2);
}

TEST_F(NavigationViewModelTest, DropsADestroyedPageAtTheNextNotificationOnly) {
  RecordingPage kept(u"kept"_s, &log);
  NavigationViewModel::addListener(&kept);
  auto gone = std::make_unique<RecordingPage>(u"gone"_s, &log);
  NavigationViewModel::addListener(gone.get());
  gone.reset();
  EXPECT_EQ(NavigationViewModel::entryCountForTest(), 2);  // no removal until a notification

  NavigationViewModel::notifyListeners(DestinationHandlerType::device);

  EXPECT_EQ(log, QStringList{u"kept:device"_s});
  EXPECT_EQ(NavigationViewModel::entryCountForTest(), 1);
}

TEST_F(NavigationViewModelTest, APageDestroyedOrAddedDuringANotificationIsHandledSafely) {
  RecordingPage first(u"first"_s, &log);
  auto second = std::make_unique<RecordingPage>(u"second"_s, &log);
  RecordingPage third(u"third"_s, &log);
  RecordingPage late(u"late"_s, &log);
  NavigationViewModel::addListener(&first);
  NavigationViewModel::addListener(second.get());
  NavigationViewModel::addListener(&third);
  // The newest page closes an older one and opens another while it is being told.
  third.onCall = [&] {
    second.reset();
    NavigationViewModel::addListener(&late);
    third.onCall = nullptr;
  };

  NavigationViewModel::notifyListeners(DestinationHandlerType::projection);
  EXPECT_EQ(log, (QStringList{u"third:projection"_s, u"first:projection"_s}));

  log.clear();
  NavigationViewModel::notifyListeners(DestinationHandlerType::home);
  EXPECT_EQ(log, (QStringList{u"late:home"_s, u"third:home"_s, u"first:home"_s}));
}

TEST_F(NavigationViewModelTest, RefusesAListenerThatCannotBeHeldWeakly) {
  NotAnObject plain;
  NavigationViewModel::addListener(&plain);
  NavigationViewModel::addListener(nullptr);
  NavigationViewModel::notifyListeners(DestinationHandlerType::home);
  EXPECT_EQ(plain.calls, 0);
  EXPECT_EQ(NavigationViewModel::entryCountForTest(), 0);
}

}  // namespace
