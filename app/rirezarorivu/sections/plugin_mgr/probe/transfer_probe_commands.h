#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The probe's transfer commands on a host's file session: a transfer queue and engine per remote
// id, the engine the file connector's event target, the core's end events applied to the queue.
//   transfer <remote id> up|down <source> <target folder>   "transfer <name> true|false"
//   queue <remote id>             one JSON line per item, then "queue end"
//   pause|resume|cancel <remote id> <file name>|all          "<command> <name> true|false"
// Every record write prints "record <remote id> <JSON>", every ended item "report <status>
// <file name>". False when the line is not one of these.
bool runTransferProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print);
