#include "sp_keypair_impl.h"

#include "box_store.h"
#include "console_print.h"
#include "key_value_box.h"

using namespace Qt::Literals::StringLiterals;

SpKeypairImpl& SpKeypairImpl::share() {
  static SpKeypairImpl instance;
  return instance;
}

QCoro::Task<bool> SpKeypairImpl::getData() {
  QCoro::Task<std::shared_ptr<KeyValueBox>> opening = BoxStore::share().openBox(boxName());
  const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
  const QVariant stored = box->get(key());
  if (!stored.isValid()) {
    QCoro::Task<> putting = box->put(key(), false);
    co_await std::move(putting);
  }
  const bool value = stored.typeId() == QMetaType::Bool && stored.toBool();
  vn::c_adapter::consolePrint(u"sp.get："_s + (value ? u"true"_s : u"false"_s));
  co_return value;
}

QCoro::Task<bool> SpKeypairImpl::setData(QVariant value) {
  const int type = value.typeId();
  const bool storable = type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::LongLong ||
                        type == QMetaType::Double || type == QMetaType::QString;
  if (!storable) {
    vn::c_adapter::consolePrint(u"类型不匹配"_s);
    co_return false;
  }
  QCoro::Task<std::shared_ptr<KeyValueBox>> opening = BoxStore::share().openBox(boxName());
  const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
  QCoro::Task<> putting = box->put(key(), value);
  co_await std::move(putting);
  co_return true;
}
