#include "plugin_upload_log.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <cmath>
#include <exception>

#include "exception_text.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString wholeBytes(double bytes) { return QString::number(static_cast<qint64>(std::trunc(bytes))); }

}  // namespace

PluginUploadLog::PluginUploadLog(QString remoteid, qint64 pluginId, PluginType type, QString suffix,
                                 PluginUploadLogDeps deps)
    : _remoteid(std::move(remoteid)),
      _pluginId(pluginId),
      _type(type),
      _suffix(std::move(suffix)),
      _deps(std::move(deps)) {}

PluginUploadLog::~PluginUploadLog() {
  *_alive = false;
  if (_timer) {
    _timer->cancel();
  }
}

void PluginUploadLog::startCheck() {
  _key = _remoteid + u"-"_s + _suffix;
  if (_timer) {
    _timer->cancel();
  }
  _timer = vn::toolkit::periodic(2000, [this] { onTick(); });
}

void PluginUploadLog::onTick() {
  if (!_deps.store->startLogText(_key).has_value()) {
    return;
  }
  _timer->cancel();
  uploadStartPluginLog();
}

QString PluginUploadLog::replaceMode(const QString& text, const QString& mode) {
  QStringList fields = text.split(u'|');
  for (QString& field : fields) {
    if (field.startsWith("mode:"_L1) && field.size() > 5) {
      field = u"mode:"_s + mode;
    }
  }
  return fields.join(u'|');
}

QCoro::Task<> PluginUploadLog::uploadStartPluginLog() {
  const std::shared_ptr<bool> alive = _alive;
  std::exception_ptr failure;
  QString line;
  try {
    auto propertyTask = _deps.properties->getConnectorPropertyInfo(_pluginId, PluginType::portforward, _remoteid);
    const std::optional<QJsonObject> property = co_await std::move(propertyTask);
    if (!*alive) {
      co_return;
    }
    const QString mode = property.has_value() ? property->value(u"mode"_s).toVariant().toString() : u"-"_s;
    // Read, change and store in this one turn: no await until the text is back in the entry.
    const std::optional<QString> stored = _deps.store->startLogText(_key);
    if (!stored.has_value()) {
      co_return;
    }
    const QString changed = replaceMode(*stored, mode);
    _deps.store->setStartLogText(_key, changed);
    QStringList fields = changed.split(u'|');
    fields.removeFirst();
    line = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toLocalTime().toString(u"yyyy/MM/dd:HH:mm:ss"_s) +
           u"|"_s + fields.join(u'|');
    VnLogger::debug(u"[PluginUploadLog] [_uploadStartPluginLog] uploading plugin start log data: "_s + line);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::info(
        u"[PluginUploadLog] [_uploadStartPluginLog] exception occurred while uploading plugin start log: "_s +
        vn::tool::exceptionText(failure));
    co_return;
  }
  auto send = fireHttpRequest(line);
  co_await std::move(send);
}

QCoro::Task<> PluginUploadLog::fireHttpRequest(QString line) {
  // Only the dependencies are used from here on; the object may be gone when the answer comes.
  const std::shared_ptr<IUploadLogSender> sender = _deps.sender;
  VnLogger::debug(u"[PluginUploadLog] [fireHttpRequest] sending HTTP request with log data: "_s + line);
  std::exception_ptr failure;
  UploadLogResponse response;
  try {
    auto request = sender->send(line);
    response = co_await std::move(request);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[PluginUploadLog] [fireHttpRequest] exception occurred during HTTP request: "_s +
                    vn::tool::exceptionText(failure));
  } else if (!response.success) {
    VnLogger::error(u"[PluginUploadLog] [fireHttpRequest] HTTP request failed, response description: "_s +
                    response.description);
  }
}

void PluginUploadLog::updatePortForwardFlowData() {
  try {
    const std::optional<QString> stored = _deps.store->startLogText(_key);
    if (!stored.has_value()) {
      return;
    }
    const QString sent = wholeBytes(_deps.totals->totalSendData(_remoteid));
    const QString received = wholeBytes(_deps.totals->totalRecvData(_remoteid));
    _deps.store->setStartLogText(_key, *stored + u"|flow_up:"_s + sent + u"|flow_down:"_s + received);
  } catch (const std::exception& error) {
    VnLogger::error(u"[PluginUploadLog] [updatePortForwardFlowData] exception occurred: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void PluginUploadLog::dispose() {
  try {
    if (_timer) {
      _timer->cancel();
    }
    _deps.store->removeEntry(_key);
  } catch (const std::exception& error) {
    VnLogger::error(u"[PluginUploadLog] [dispose] timer cancel catch:"_s + QString::fromUtf8(error.what()));
  }
}
