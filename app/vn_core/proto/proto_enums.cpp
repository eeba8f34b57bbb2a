#include "proto_enums.h"

namespace vn::proto {

remote_notification_dto::RemoteNotification_Action actionOf(const remote_notification_dto::RemoteNotification& m) {
  const int raw = static_cast<int>(m.action());
  return remote_notification_dto::RemoteNotification_Action_IsValid(raw)
             ? m.action()
             : remote_notification_dto::RemoteNotification_Action_Create;
}

fastcode_record::FastcodeRecordNotification_Action actionOf(const fastcode_record::FastcodeRecordNotification& m) {
  const int raw = static_cast<int>(m.action());
  return fastcode_record::FastcodeRecordNotification_Action_IsValid(raw)
             ? m.action()
             : fastcode_record::FastcodeRecordNotification_Action_Create;
}

pexa::vornic::channel::service::dto::ChangeType ccTypeOf(const pexa::vornic::channel::service::dto::ChannelChange& m) {
  const int raw = static_cast<int>(m.cctype());
  return pexa::vornic::channel::service::dto::ChangeType_IsValid(raw) ? m.cctype()
                                                                       : pexa::vornic::channel::service::dto::cc_none;
}

::dto::DataType dataTypeOf(const ::dto::Metadata& m) {
  const int raw = static_cast<int>(m.datatype());
  return ::dto::DataType_IsValid(raw) ? m.datatype() : ::dto::NONE;
}

}  // namespace vn::proto
