// The worker-side file functions: they bind the core's file functions on the calling thread and
// never touch a connector, so the file worker and one-off threads can run them.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>
#include <stdexcept>

#include "dl_open.h"
#include "pexa_safe_convert.h"
#include "r_file_item.h"
#include "r_file_transferring_info.h"
#include "vn_core_link_control_file_interface.h"
#include "vn_logger.h"
#include "vn_plugin_file_connector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileWorkerTag = u"[vn_plugin_file] "_s;

thread_local std::unique_ptr<VNCoreLinkControlFileInterface> tlsWorkerFileLib;

QString workerTextParam(const QVariantMap& params, const QString& key) {
  const QVariant value = params.value(key);
  return vn::tool::isNone(value) ? QString() : vn::tool::textForm(value);
}

qint64 workerIntParam(const QVariantMap& params, const QString& key) { return pexaSafeInt(params.value(key)); }

// The plug-in id of the actions that must not reach the core without one.
std::optional<qint64> workerStrictPid(const QVariantMap& params) {
  const QVariant value = params.value(u"pid"_s);
  if (vn::tool::isNone(value)) return std::nullopt;
  if (!vn::tool::isInteger(value)) throw std::invalid_argument("pid must be an integer");
  return vn::tool::unwrap(value).toLongLong();
}

bool workerIncludeSubFiles(const QVariantMap& params) {
  const QVariant value = params.value(u"includeSubFiles"_s);
  return vn::tool::isNone(value) ? true : pexaSafeBool(value);
}

QString workerItemsText(const QList<RFileItem::Ptr>& items) {
  QStringList parts;
  for (const RFileItem::Ptr& item : items) parts << item->toString();
  return u"["_s + parts.join(u", "_s) + u"]"_s;
}

// One listing, local or remote: `side` is "local" or "remote" and names the log texts.
QVariant workerEnumerate(const QVariantMap& params, bool remote) {
  const QString side = remote ? u"remote"_s : u"local"_s;
  const QString method = remote ? u"[_enumRemoteFileOnIsolate] "_s : u"[_enumLocalFileOnIsolate] "_s;
  const QString path = workerTextParam(params, u"path"_s);
  const qint64 pid = workerIntParam(params, u"pid"_s);
  VnLogger::debug(kFileWorkerTag + method + u"enum "_s + side + u" file, path: "_s + path);
  VNCoreLinkControlFileInterface& lib = VNPluginFileConnector::_sFileLib();
  const std::optional<QString> text = remote ? lib.control_file_enum_remotefile(pid, path, workerIncludeSubFiles(params))
                                             : lib.control_file_enum_localfile(pid, path, workerIncludeSubFiles(params));
  if (!text) {
    VnLogger::warning(kFileWorkerTag + method + u"failed to get valid response from "_s + side +
                      u" file enumeration operation: queryPath="_s + path);
    return {};
  }
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
  if (!document.isObject()) {
    VnLogger::warning(kFileWorkerTag + method + u"failed to parse "_s + side +
                      u" file enumeration response to json format: queryPath="_s + path + u", content="_s + *text);
    return {};
  }
  RFileItem::Ptr item = RFileItem::fromJson(document.object());
  if (item->fullPath.isEmpty() && item->items.isEmpty()) {
    VnLogger::warning(kFileWorkerTag + method + side + u" file enumeration returned empty or invalid data structure: queryPath="_s +
                      path + u", fullPath="_s + item->fullPath + u", items="_s + workerItemsText(item->items));
    return {};
  }
  return QVariant::fromValue(item);
}

}  // namespace

VNCoreLinkControlFileInterface& VNPluginFileConnector::_sFileLib() {
  if (!tlsWorkerFileLib) tlsWorkerFileLib = std::make_unique<VNCoreLinkControlFileInterface>(vn::c_adapter::vnCoreLinkDynamicLib());
  return *tlsWorkerFileLib;
}

QVariant VNPluginFileConnector::_enumLocalFileOnIsolate(const QVariantMap& params) { return workerEnumerate(params, false); }

QVariant VNPluginFileConnector::_enumRemoteFileOnIsolate(const QVariantMap& params) { return workerEnumerate(params, true); }

QVariant VNPluginFileConnector::_operateFileOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  if (!pid) return false;
  return _sFileLib().control_file_operate_file(*pid, workerIntParam(params, u"op"_s), workerTextParam(params, u"path1"_s),
                                               workerTextParam(params, u"path2"_s)) == 0;
}

QVariant VNPluginFileConnector::_downloadRemoteToLocalOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  if (!pid) return false;
  return _sFileLib().control_file_add_download_file(*pid, workerTextParam(params, u"src"_s),
                                                    workerTextParam(params, u"dest"_s)) == 0;
}

QVariant VNPluginFileConnector::_updateLocalToRemoteOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  if (!pid) return false;
  return _sFileLib().control_file_add_update_file(*pid, workerTextParam(params, u"src"_s), workerTextParam(params, u"dest"_s)) ==
         0;
}

QVariant VNPluginFileConnector::_getTransferStateOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  if (!pid) return {};
  const std::optional<VNCoreLinkTransferProgress> state = _sFileLib().control_file_get_file_transferstate(*pid);
  if (!state) return {};
  return QVariant::fromValue(RFileTransferringInfo{state->transferred, state->total});
}

QVariant VNPluginFileConnector::_getTransferQueueSizeOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  return QVariant::fromValue<quint64>(pid ? _sFileLib().control_file_get_total_queuesize(*pid) : 0);
}

QVariant VNPluginFileConnector::_getTransferQueueCountOnIsolate(const QVariantMap& params) {
  const std::optional<qint64> pid = workerStrictPid(params);
  return QVariant::fromValue<quint32>(pid ? _sFileLib().control_file_get_count(*pid) : 0);
}

QVariant VNPluginFileConnector::_operateQueueOnIsolate(const QVariantMap& params) {
  return _sFileLib().control_file_operate_queue(workerIntParam(params, u"pid"_s), workerIntParam(params, u"op"_s),
                                                workerTextParam(params, u"path"_s)) == 0;
}
