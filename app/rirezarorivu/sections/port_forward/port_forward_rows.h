#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QIODevice;

#include "port_forward_rule.h"

// One editable row of a host's forwarding rules, with the error shown under each field.
struct PortForwardRow {
  QString localPort;
  QString host;
  QString remotePort;
  bool enabled = false;
  std::optional<QString> localPortError;
  std::optional<QString> hostError;
  std::optional<QString> remotePortError;
};

// The rules of the settings dialog: field checks, the saved file and the dialog's result.
namespace PortForwardRows {

inline constexpr int kMaxRules = 20;

// Sets the three errors of an enabled row from PortForwardUtils' checks; true when all pass.
bool checkRow(PortForwardRow& row, const QString& errorText);
// Sets or clears the three errors of every row (disabled rows lose theirs); true when an enabled
// row got an error.
bool check(QList<PortForwardRow>& rows, const QString& errorText);
// One rule per enabled row, in row order.
QList<PortForwardRule> result(const QList<PortForwardRow>& rows);
int enabledCount(const QList<PortForwardRow>& rows);

// The file's JSON list: every row, switched on or not. Written beside the old file and renamed
// over it, so a failed write keeps the old rules; false then.
bool save(const QString& path, const QList<PortForwardRow>& rows);
// Test seam: replaces the write of the bytes into the temporary file (the written count, -1 for
// an error); empty puts back the real write.
void setWriteForTest(std::function<qint64(QIODevice&, const QByteArray&)> write);
// The saved rows: one per map of the file's JSON list, each field its value's text ("" when
// missing), switched on only by the boolean true. None when the file is missing, blank or no
// list; `error` then names what was wrong with a file that is not JSON at all.
std::optional<QList<PortForwardRow>> load(const QString& path, QString* error = nullptr);

}  // namespace PortForwardRows
