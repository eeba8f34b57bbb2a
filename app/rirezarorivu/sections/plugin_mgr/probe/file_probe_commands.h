#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The probe's file-feature commands on a host's file connector:
//   file <remote id> <operation> [args]   "file <operation> <answer>"
//   engine <remote id>                    a printing transfer engine becomes the event target,
//                                         then "engine <event> <args>" per file event
// Operations: enumLocal <path> [0|1], enumRemote <path> [0|1], upload <src> <dest>,
// download <src> <dest>, progress, queueSize, queueCount, delete <path>, mkdirRemote <path>,
// mkdirLocal <path>, renameRemote <old> <new>, renameLocal <old> <new>, pause <src> <dest>,
// resume <src> <dest>, pauseQueue, resumeQueue, cancelQueue, deleteQueue [path],
// speedLimit <limit>, enableSpeedLimit <0|1>, property <index>.
// False when the line is not one of these commands.
bool runFileProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print);

// Quits the application once every file command has printed its answer.
void quitAfterFileCommands();
