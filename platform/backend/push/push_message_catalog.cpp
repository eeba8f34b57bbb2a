#include "push_message_catalog.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include <memory>

#include "channel.pb.h"
#include "connection.pb.h"
#include "control_exception.pb.h"
#include "credit.pb.h"
#include "entity.pb.h"
#include "extend_screen.pb.h"
#include "fastcode_record.pb.h"
#include "frame_dto.pb.h"
#include "remote_blacklist.pb.h"
#include "remote_list_switch.pb.h"
#include "remote_notification.pb.h"
#include "remote_state.pb.h"
#include "smartplug_entity.pb.h"
#include "smartplug_vo.pb.h"
#include "std_error.pb.h"
#include "telemetry.pb.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

namespace pb = google::protobuf;

// One message of each .proto file: naming them keeps every generated file linked, so the
// generated pool knows all of their types.
const pb::FileDescriptor* const* protoFiles() {
  static const pb::FileDescriptor* const files[] = {
      pexa::vornic::channel::service::dto::KillChannel::descriptor()->file(),
      connection::NewClient::descriptor()->file(),
      vo::ControlException::descriptor()->file(),
      dto::NewsClientMessageText::descriptor()->file(),
      entity::RemoteConnect::descriptor()->file(),
      pexa::vornic::extendscreen::dto::ScreenExtendSend::descriptor()->file(),
      fastcode_record::FastcodeRecord::descriptor()->file(),
      dto::FlexibleHeader::descriptor()->file(),
      pexa::vornic::remote_blacklist::service::entity::RemoteUserClientBlacklists::descriptor()->file(),
      pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch::descriptor()->file(),
      remote_notification_dto::Info::descriptor()->file(),
      event::RemoteState::descriptor()->file(),
      pexa::vornic::smartplug::service::entity::EnergySensorMessage::descriptor()->file(),
      pexa::vornic::smartplug::service::vo::SmartplugOnlineStatus::descriptor()->file(),
      errors::StdError::descriptor()->file(),
      vnp2ptelemetry::TelemetryCommand::descriptor()->file(),
      nullptr};
  return files;
}

}  // namespace

std::optional<QByteArray> encodePushMessage(const QString& typeName, const QByteArray& json, QString* error) {
  protoFiles();
  const pb::Descriptor* descriptor = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName.toStdString());
  if (descriptor == nullptr) {
    *error = u"unknown message type: "_s + typeName;
    return std::nullopt;
  }
  const pb::Message* prototype = pb::MessageFactory::generated_factory()->GetPrototype(descriptor);
  if (prototype == nullptr) {
    *error = u"no prototype for "_s + typeName;
    return std::nullopt;
  }
  std::unique_ptr<pb::Message> message(prototype->New());
  const auto status = pb::util::JsonStringToMessage(json.toStdString(), message.get());
  if (!status.ok()) {
    *error = u"JSON does not fit "_s + typeName + u": "_s + QString::fromStdString(std::string(status.message()));
    return std::nullopt;
  }
  const std::string bytes = message->SerializeAsString();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList pushMessageTypes() {
  QStringList names;
  for (const pb::FileDescriptor* const* file = protoFiles(); *file != nullptr; ++file) {
    for (int i = 0; i < (*file)->message_type_count(); ++i)
      names << QString::fromStdString((*file)->message_type(i)->full_name());
  }
  names.sort();
  return names;
}

}  // namespace vn::backend
