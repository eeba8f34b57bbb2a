#pragma once

class AccountProbe;

// The probe's command families, one file each; a new family adds its registration here and in
// vn_account_probe_main.cpp.

// token <token answer JSON>; errtext <status|-> <body>; now <seconds>; advance <seconds>;
// lang <locale>.
void registerAccountRecordCommands(AccountProbe& probe);

// send <password|code|wechat|refresh|detail|update> <JSON arguments>; service <JSON arguments>;
// called [user id].
void registerAccountRequestCommands(AccountProbe& probe);
