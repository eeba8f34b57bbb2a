#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The zip library as log packing sees it. Linked into the program, libzip and the compression
// libraries under it would be mapped and bound at every start, though only a log upload writes an
// archive; so every call into it lives in a module of its own (zip/) that the packing opens for its
// first archive. Module and program are built by one compiler against one Qt, so the table speaks
// Qt types; the module uses Qt and nothing of the app.
namespace vn::upload_log {

// One entry of an archive to write.
struct ZipInput {
  QByteArray name;  // raw bytes, UTF-8
  QString path;     // the file compressed into the entry
  // At 0 or more, the entry of that index in the write's earlier archive, taken over as it is
  // stored instead of compressing `path` again.
  qint64 reusedIndex = -1;
};

struct ZipTable {
  // Whether `archivePath` opens as an archive whose entries a write can take over.
  bool (*opens)(const QString& archivePath);
  // Writes `archivePath`, which is not there, holding `inputs` in their order (at least one: the
  // library writes no file for an archive without entries); reused entries come from
  // `reusedArchivePath`. False, with `error` saying why, when it could not: no archive is left.
  bool (*write)(const QString& archivePath, const QList<ZipInput>& inputs, const QString& reusedArchivePath,
                QString* error);
};

// The module's one entry point, a C function of this name returning const ZipTable*.
inline constexpr char kZipEntryPoint[] = "vn_log_zip";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kZipModuleName[] = "vn_log_zip";

// The table, its module loaded on the first call; none when the module is missing or cannot be
// loaded (zipLoadError() says why), which packing fails with. Later calls give the same answer.
// Any thread.
const ZipTable* zipTable();
QString zipLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. zipTable() opens the usual places with it, once.
const ZipTable* openZipModule(const QStringList& paths, QString* error);

// `table`; when there is none, the LogZipError of an archive that cannot be written, at
// `archivePath` and for `loadError`, which is what a pack without its module fails with.
const ZipTable& requireZipTable(const ZipTable* table, const QString& loadError, const QString& archivePath);

}  // namespace vn::upload_log
