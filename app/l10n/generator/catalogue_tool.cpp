#include "catalogue_tool.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <optional>

#include "catalogue_checker.h"
#include "catalogue_emitter.h"
#include "hant_transliterator.h"
#include "table_parser.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::l10n::gen {
namespace {

struct Options {
  QString command;
  QString outDir;
  QString nameSpace;
  QString settingsDir;
  QStringList paths;
};

std::optional<Options> parseArguments(const QStringList& arguments, QTextStream& err) {
  Options options;
  options.command = arguments.value(0);
  if (options.command != u"check"_s && options.command != u"generate"_s) {
    err << "usage: vn_l10n_gen check|generate [--out DIR] [--namespace NAME] [--settings DIR] PATH...\n";
    return std::nullopt;
  }
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    QString* target = arg == u"--out"_s         ? &options.outDir
                      : arg == u"--namespace"_s ? &options.nameSpace
                      : arg == u"--settings"_s  ? &options.settingsDir
                                                : nullptr;
    if (target != nullptr) {
      if (++i >= arguments.size()) {
        err << "vn_l10n_gen: " << arg << " needs a value\n";
        return std::nullopt;
      }
      *target = arguments.at(i);
    } else if (arg.startsWith(u"--"_s)) {
      err << "vn_l10n_gen: unknown option " << arg << '\n';
      return std::nullopt;
    } else {
      options.paths << arg;
    }
  }
  if (options.paths.isEmpty() || (options.command == u"generate"_s && options.outDir.isEmpty())) {
    err << "vn_l10n_gen: " << options.command << " needs table paths" 
        << (options.command == u"generate"_s ? " and --out DIR" : "") << '\n';
    return std::nullopt;
  }
  return options;
}

QStringList tableFiles(const QStringList& paths, QList<Diagnostic>& errors) {
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir()) {
      const QDir dir(path);
      for (const QString& name : dir.entryList({u"*.l10n"_s}, QDir::Files, QDir::Name)) {
        files << dir.filePath(name);
      }
    } else if (info.isFile()) {
      files << path;
    } else {
      errors << Diagnostic{path, 0, {}, {}, u"no such table or folder"_s};
    }
  }
  return files;
}

QSet<QString> readSettings(const QString& dir) {
  QSet<QString> names;
  for (const QFileInfo& fragment : QDir(dir).entryInfoList({u"*.ini"_s}, QDir::Files, QDir::Name)) {
    QSettings settings(fragment.filePath(), QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) names.insert(key);
  }
  return names;
}

bool writeIfChanged(const QString& path, const QByteArray& content) {
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return true;
  existing.close();
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

}  // namespace

int runCatalogueTool(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const std::optional<Options> options = parseArguments(arguments, err);
  if (!options) return 2;

  QList<Diagnostic> errors;
  const QStringList files = tableFiles(options->paths, errors);
  TableParser parser;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      errors << Diagnostic{path, 0, {}, {}, u"cannot be read: "_s + file.errorString()};
      continue;
    }
    parser.parse(path, file.readAll());
  }
  errors << parser.errors();

  const HantTransliterator hant;
  if (!hant.isValid()) {
    err << "vn_l10n_gen: ICU has no Hans-Hant transliterator (" << hant.errorText()
        << "); the Traditional texts cannot be checked\n";
    return 1;
  }
  const QSet<QString> settings = options->settingsDir.isEmpty() ? QSet<QString>() : readSettings(options->settingsDir);
  const CatalogueChecker checker(hant, options->settingsDir.isEmpty() ? nullptr : &settings);
  errors << checker.check(parser.entries());

  if (!errors.isEmpty()) {
    for (const Diagnostic& d : errors) err << "error: " << d.toString() << '\n';
    err << "vn_l10n_gen: " << errors.size() << " problem(s) in " << files.size() << " table(s)\n";
    return 1;
  }
  if (options->command == u"generate"_s) {
    if (!QDir().mkpath(options->outDir)) {
      err << "vn_l10n_gen: cannot create " << options->outDir << '\n';
      return 1;
    }
    const QMap<QString, QByteArray> generated = CatalogueEmitter(options->nameSpace).generate(parser.entries());
    for (auto it = generated.begin(); it != generated.end(); ++it) {
      const QString path = QDir(options->outDir).filePath(it.key());
      if (!writeIfChanged(path, it.value())) {
        err << "vn_l10n_gen: cannot write " << path << '\n';
        return 1;
      }
    }
  }
  out << "vn_l10n_gen: " << parser.entries().size() << " keys in " << files.size() << " table(s), no problems\n";
  return 0;
}

}  // namespace vn::l10n::gen
