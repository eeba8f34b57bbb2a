#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The probe's browsing and sending commands on a host's file session: both workspaces, the
// browse operations and commands, a transfer queue, engine and commands per remote id (the engine
// the file connector's event target), texts in English.
//   browse <remote id> local|remote open|back|refresh|mkdir|rename|delete <path> [new path]
//       every workspace change prints "workspace {side, path, entries, dropdown}", every reported
//       failure "error <type> <text>", the command's end "browse <operation> <answer>"; mkdir of a
//       bare name makes the new-folder placeholder and submits it ("placeholder <name>").
//   send <remote id> up|down <paths...>      "send up|down true|false"; each dialog
//       "dialog <title> | <content> | <cancel> | <sure> -> <answer>"
//   send <remote id> cancel <file name>|all  "send cancel <name> true|false"
//   answer <remote id> sure|skip|close ...   the answers of the next dialogs (unanswered: close)
// False when the line is not one of these.
bool runBrowseProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print);

// Browse or send commands still waiting for their answer.
bool browseProbeCommandsPending();
