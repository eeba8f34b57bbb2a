#include "file_events.h"

#include "plugin_enums.h"

using namespace Qt::Literals::StringLiterals;

QCborMap ListFileEvent::toMap() const {
  QCborMap map{{u"session_id"_s, sessionId}, {u"path"_s, path}};
  if (limit) map.insert(u"limit"_s, *limit);
  if (keyword) map.insert(u"keyword"_s, *keyword);
  map.insert(u"eventType"_s, int(VNUIEventType::remote_file_list));
  return map;
}

QCborMap MkdirEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"path"_s, path},
                  {u"name"_s, name},
                  {u"eventType"_s, int(VNUIEventType::remote_file_mkdir)}};
}

QCborMap RenameFileEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"path"_s, path},
                  {u"new_name"_s, newName},
                  {u"eventType"_s, int(VNUIEventType::remote_file_rename)}};
}

QCborMap DeleteFileEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"path"_s, path},
                  {u"recursive"_s, recursive},
                  {u"eventType"_s, int(VNUIEventType::remote_file_delete)}};
}
