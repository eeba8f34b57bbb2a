#include "file_isolate_action.h"

#include "vn_plugin_file_connector.h"

using namespace Qt::Literals::StringLiterals;

const QStringList& FileIsolateActions::names() {
  static const QStringList all{u"enumLocalFile"_s,       u"enumRemoteFile"_s,        u"operateFile"_s,
                               u"downloadRemoteToLocal"_s, u"updateLocalToRemote"_s, u"getTransferState"_s,
                               u"getTransferQueueSize"_s, u"getTransferQueueCount"_s, u"operateQueue"_s};
  return all;
}

QString FileIsolateActions::name(FileIsolateAction action) { return names().at(static_cast<int>(action)); }

std::optional<FileIsolateAction> FileIsolateActions::fromName(const std::optional<QString>& name) {
  if (!name) return std::nullopt;
  const qsizetype index = names().indexOf(*name);
  if (index < 0) return std::nullopt;
  return static_cast<FileIsolateAction>(index);
}

QVariant FileIsolateActions::executeMethod(FileIsolateAction action, const QVariantMap& params) {
  using C = VNPluginFileConnector;
  switch (action) {
    case FileIsolateAction::enumLocalFile: return C::_enumLocalFileOnIsolate(params);
    case FileIsolateAction::enumRemoteFile: return C::_enumRemoteFileOnIsolate(params);
    case FileIsolateAction::operateFile: return C::_operateFileOnIsolate(params);
    case FileIsolateAction::downloadRemoteToLocal: return C::_downloadRemoteToLocalOnIsolate(params);
    case FileIsolateAction::updateLocalToRemote: return C::_updateLocalToRemoteOnIsolate(params);
    case FileIsolateAction::getTransferState: return C::_getTransferStateOnIsolate(params);
    case FileIsolateAction::getTransferQueueSize: return C::_getTransferQueueSizeOnIsolate(params);
    case FileIsolateAction::getTransferQueueCount: return C::_getTransferQueueCountOnIsolate(params);
    case FileIsolateAction::operateQueue: return C::_operateQueueOnIsolate(params);
  }
  return {};
}
