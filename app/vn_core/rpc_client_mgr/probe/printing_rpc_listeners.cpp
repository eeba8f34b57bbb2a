#include "printing_rpc_listeners.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "rpcclient_events.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_probe {

QString PrintingMsgListener::callText(int id, const QVariantList& message) {
  const QJsonArray items = QJsonArray::fromVariantList(message.mid(1));
  return u"msg "_s + QString::number(id) + u' ' +
         QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

void PrintingMsgListener::callbackVNRPCMsgNotify(int id, const QVariantList& message,
                                                 const vn::core_link::VNMsgHeaderView&) {
  _print(callText(id, message));
}

void PrintingStatusListener::callbackVNRPCStateNotify(int status, const QVariantList&) {
  _print(u"status "_s + QString::number(status));
  _console(u"[probe] getConnectStatus "_s + (getConnectStatus() ? u"true"_s : u"false"_s));
}

}  // namespace vn::service_probe
