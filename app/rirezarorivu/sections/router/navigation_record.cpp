#include "navigation_record.h"

#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

NavigationRecord& NavigationRecord::_instance() {
  static NavigationRecord record;
  return record;
}

QCoro::Task<std::optional<QString>> NavigationRecord::getInitialNavigationType() const {
  const QString key = QString::fromLatin1(kInitialNavigationTypeKey);
  auto reading = SharedPreferencesUtils::getData(key);
  const QVariant stored = co_await std::move(reading);
  if (stored.typeId() != QMetaType::QString) co_return std::nullopt;
  co_return stored.toString();
}

QCoro::Task<> NavigationRecord::setInitialNavigationType(QString value) const {
  const QString key = QString::fromLatin1(kInitialNavigationTypeKey);
  auto writing = SharedPreferencesUtils::setData(key, value);
  co_await std::move(writing);
}

QCoro::Task<> NavigationRecord::setDeviceNavigtionType() const {
  const QString device = u"device"_s;
  auto writing = setInitialNavigationType(device);
  co_await std::move(writing);
}

QCoro::Task<> NavigationRecord::deleteInitialNavigationType() const {
  const QString key = QString::fromLatin1(kInitialNavigationTypeKey);
  auto deleting = SharedPreferencesUtils::deleteData(key);
  co_await std::move(deleting);
}

QCoro::Task<bool> NavigationRecord::isDeviceNavitionType() const {
  auto reading = getInitialNavigationType();
  const std::optional<QString> stored = co_await std::move(reading);
  co_return stored.value_or(QString()) == u"device"_s;
}

QCoro::Task<bool> NavigationRecord::isDeviceNavitionTypeAsync() const {
  auto reading = isDeviceNavitionType();
  co_return co_await std::move(reading);
}

QCoro::Task<PexaNavigationType> NavigationRecord::getLeftNavMenuType() const {
  const QString key = QString::fromLatin1(kLeftNavMenuTypeKey);
  auto reading = SharedPreferencesUtils::getData(key);
  const QVariant stored = co_await std::move(reading);
  const QString text = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
  if (text == u"pure"_s) co_return PexaNavigationType::pure;
  if (text == u"rail"_s) co_return PexaNavigationType::rail;
  co_return PexaNavigationType::drawer;
}

QCoro::Task<> NavigationRecord::setLeftNavMenuType(QString value) const {
  const QString key = QString::fromLatin1(kLeftNavMenuTypeKey);
  auto writing = SharedPreferencesUtils::setData(key, value);
  co_await std::move(writing);
}
