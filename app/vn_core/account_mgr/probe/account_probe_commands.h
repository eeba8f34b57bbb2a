#pragma once

#include <QtCore/QJsonObject>

#include <qcoro/qcorotask.h>

#include <memory>

class AccountProbe;
class VNAccount;

// The probe's command families, one file each; a new family adds its registration here and in
// vn_account_probe_main.cpp.

// token <token answer JSON>; errtext <status|-> <body>; now <seconds>; advance <seconds>;
// lang <locale>.
void registerAccountRecordCommands(AccountProbe& probe);

// send <password|code|wechat|refresh|detail|update> <JSON arguments>; service <JSON arguments>;
// called [user id].
void registerAccountRequestCommands(AccountProbe& probe);

// soft <personal|overseasPersonal|remote>; path <entry> [name or id] [name] ("-" for empty).
void registerAccountPathCommands(AccountProbe& probe);

// accountsave <JSON>; accountload <name>; accountfile <path>; history; accountclear <name>
// <reason>; accountremove <name>; finalname; fsizelimit <bytes>.
void registerAccountFileCommands(AccountProbe& probe);

// signin <name|->; hostset <id> <JSON>; hostget <id>; keyset <account> <id> <key|->; keyget
// <account> <id>; hostloop <id> <count> <tag> <records|keys>; serverline <account> <id> <line>; userproperty
// <account> <text>; installconfig <key>.
void registerHostStoreCommands(AccountProbe& probe);

// clientid <id|->; login <JSON>; add <JSON>; logout [JSON]; refresh: the account manager.
void registerAccountManagerCommands(AccountProbe& probe);

// The manager's state as the manager commands answer it: state, flow and, for `account`, its
// masked name, state, error and token summary (its name masked too).
QJsonObject accountManagerState(const std::shared_ptr<VNAccount>& account);
// {"name", "password"? (clear text), "md5"?, "code"?}: a password account, or an external
// code's account when "code" is given.
std::shared_ptr<VNAccount> managerAccountOf(const QJsonObject& args);
// The app's settings store opens once, before the first sign-in writes "autoLogin".
QCoro::Task<> ensureConfigOpen();
