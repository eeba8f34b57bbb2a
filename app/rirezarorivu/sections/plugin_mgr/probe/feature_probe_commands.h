#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The probe's commands on the per-feature controls of a host:
//   call <feature> <remote id> <operation> [args]   "call <feature> <operation> <answer>"
//   target <feature> <remote id>                    a recording target becomes the control's event
//                                                   target, then "heard <feature> <method(args)>"
// Every feature answers "pid" (its plug-in id or null). Operations:
//   camera count | clarity <device> | connect <device> <w> <h> <fps> | property <device> <index> |
//          disconnect
//   cmd char <code> | string <text> | hook | size
//   ssh address
//   usbip map <bus id> <0|1> | unmap <bus id> | speed <0|1> <limit>
//   audio mute <value> | playout <value> | capture <value> | chat <value>
//   foldShare add <name> <path> | del <name>
//   portforward new <local port or -> <target> | address <channel> | delete <channel> |
//               send <target> | recv <target> | totals
// Targets exist for camera, cmd, ssh, rdp and usbip. False when the line is not one of these.
bool runFeatureProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print);
