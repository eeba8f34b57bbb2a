#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "soft_type.h"

// The one definition of the program's folders and files on this PC. Every operation builds its
// path anew from the roots of VnPathProvider (it throws that holder's std::logic_error before
// they are installed) and the product folder name; folders that belong to the program are created
// on the way. An account name or host id becomes a folder only when it is a storage segment;
// otherwise, and when a folder cannot be created, the answer is null.
class PPathDefine final {
 public:
  PPathDefine() = delete;

  // Names the product folder: "TarvelRemote" for `remote`, "Tarvel" otherwise. The start-up
  // calls it once, before any path is asked for; until then the name is the personal edition's.
  static void initSoftData(SoftType type);
  static QString softName();
  // The product files folder's name: the product folder name and " Files", fixed at first use.
  static QString vornicFilesDirName();
  // 1 to 128 characters, neither "." nor "..", without "/" or "\".
  static bool isValidStorageSegment(const QString& text);
  // `path` with the name of the account folder it lies in masked, as log lines show it.
  static QString maskedPath(const QString& path);

  // "Pexa/<product>" in the roaming application data; without one, the parent of the platform's
  // application-support folder (with a warning).
  static QString getUserAppSupport();
  static QString getAllAccountsDir();
  // Named only, not created, when `autoCreate` is false.
  static std::optional<QString> getAccountDir(const QString& name, bool autoCreate = true);
  // "base": the account's base file. Not created.
  static std::optional<QString> getAccountBaseFile(const QString& name);
  // "hostConfig": the account's host configuration. Not created.
  static std::optional<QString> getAccountRemoteConfigFile(const QString& name);
  // "config" in the partner-ID records' own folder "fsCodeData". Not created.
  static std::optional<QString> getAccountConfigFile();
  // "searchHistory", created empty the first time.
  static std::optional<QString> getSearchHistoryFile(const QString& name);
  static std::optional<QString> getAllHostsDir(const QString& name);
  static std::optional<QString> getHostDir(const QString& hostId, const QString& name);
  // `fileName` in the host's folder. Creates the account, hosts and host folders (even for a
  // read), never the file; null without logging for an empty or invalid name or id.
  static std::optional<QString> getHostGeneralFile(const QString& fileName, const QString& hostId,
                                                   const QString& name);
  static std::optional<QString> getHostLoginFile(const QString& hostId, const QString& name);
  static std::optional<QString> getHostPortForwardFile(const QString& hostId, const QString& name);
  // Awaits `callback` with the base file of every folder of the accounts folder that holds one,
  // in name order, one at a time.
  static QCoro::Task<> enumHistoryAccounts(std::function<QCoro::Task<>(QString baseFile)> callback);

  static QCoro::Task<QString> getVornicFilesDir();
  // Screenshots go to the product files folder.
  static QCoro::Task<QString> getShotScreenPath();
  // "plugins/Nabbit" in the user application-support folder. Not created.
  static QString getNabbitDir();
  // The user's desktop, created when missing; named anyway when that fails.
  static QString getDesktopDirectory();
  static QCoro::Task<QString> getDesktopPath();
  // The user's download folder (made when missing), ~/Downloads when the system names none.
  static QString getDownloadDirectory();
  // The parent of the installation folder (the installation is one level below it).
  static QString userConfigDir();
  // "logs" in userConfigDir() when that folder exists (it is never created there), else "log" in
  // the user application-support folder; without roaming data the parent of the platform's
  // application-support folder. Named anyway when it cannot be created.
  static QCoro::Task<QString> getLogDir();
  // The machine-wide data folder (the platform's ProgramData).
  static QString windowsProgramDataRoot();
  // The root, "Pexa", `product` and, when not empty, `subPath`.
  static QString windowsProgramDataPath(const QString& product, const QString& subPath = {});
  static QString getScreenQRCodePath();

  // Forgets the product folder name and its files folder name (tests).
  static void resetSoftData();
};
