#include "fnc_mapping_item.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

FncMappingItem::FncMappingItem(bool enabled_, QString errMsg_, QString id_, QString localAddr_,
                               QString name_, QString protocol_, QString publicAddr_,
                               QString status_, bool newAdd_)
    : enabled(enabled_),
      errMsg(std::move(errMsg_)),
      id(std::move(id_)),
      localAddr(std::move(localAddr_)),
      name(std::move(name_)),
      protocol(std::move(protocol_)),
      publicAddr(std::move(publicAddr_)),
      status(std::move(status_)),
      newAdd(newAdd_),
      nameText(name),
      protocolText(protocol),
      domainText(_extractDomain(localAddr)),
      portText(_extractPort(localAddr)),
      publicAddrText(l10n().webSite() + publicAddr) {}

FncMappingItem FncMappingItem::fromJson(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantMap) {
    return FncMappingItem(false, {}, {}, {}, {}, {}, {}, {});
  }
  const QVariantMap map = value.toMap();
  const auto text = [&map](const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    return (!v.isValid() || v.isNull()) ? QString() : SafeCast::toStringValue(v);
  };
  return FncMappingItem(SafeCast::toBool(map.value(u"enabled"_s)), text("err_msg"), text("id"),
                        text("local_addr"), text("name"), text("protocol"), text("public_addr"),
                        text("status"));
}

FncMappingItem FncMappingItem::empty() { return FncMappingItem(true, {}, {}, {}, {}, {}, {}, {}, true); }

QString FncMappingItem::_extractPort(const QString& text) {
  const QStringList parts = text.split(u':');
  return parts.size() >= 2 ? parts.last() : QString();
}

QString FncMappingItem::_extractDomain(const QString& text) { return text.split(u':').first(); }

QString FncMappingItem::toString() const {
  return u"FncMappingItem{id: "_s + id + u", name: "_s + name + u", enabled: "_s +
         (enabled ? u"true"_s : u"false"_s) + u", localAddr: "_s + localAddr + u", publicAddr: "_s +
         publicAddr + u", protocol: "_s + protocol + u"}"_s;
}
