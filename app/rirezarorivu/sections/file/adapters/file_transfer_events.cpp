#include "file_transfer_events.h"

#include "plugin_enums.h"

using namespace Qt::Literals::StringLiterals;

QCborMap FileTransferFileEvent::toPayload() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"local_path"_s, localPath},
                  {u"remote_path"_s, remotePath},
                  {u"override"_s, override},
                  {u"transfer_type"_s, transferType},
                  {u"eventType"_s, int(VNUIEventType::remote_file_transferfile)}};
}

QCborMap FileTransferStateEvent::toPayload() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"transfer_id"_s, transferId},
                  {u"eventType"_s, int(VNUIEventType::remote_file_transferstate)}};
}

QCborMap FileTransferCancelEvent::toPayload() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"transfer_id"_s, transferId},
                  {u"eventType"_s, int(VNUIEventType::remote_file_transfercancel)}};
}
