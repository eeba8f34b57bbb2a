#pragma once

#include "channel.pb.h"
#include "fastcode_record.pb.h"
#include "frame_dto.pb.h"
#include "remote_notification.pb.h"

// proto3 keeps an enum number it does not know as it came; readers get the enum's first value
// for such numbers, so nothing downstream sees a value outside its enum.
namespace vn::proto {

remote_notification_dto::RemoteNotification_Action actionOf(const remote_notification_dto::RemoteNotification& m);
fastcode_record::FastcodeRecordNotification_Action actionOf(const fastcode_record::FastcodeRecordNotification& m);
pexa::vornic::channel::service::dto::ChangeType ccTypeOf(const pexa::vornic::channel::service::dto::ChannelChange& m);
::dto::DataType dataTypeOf(const ::dto::Metadata& m);

}  // namespace vn::proto
