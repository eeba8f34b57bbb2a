#pragma once

#include "dialog/pexa_alert_dialog.h"
#include "router_dialog.h"

// Puts the UI kit on the router of this engine: the router becomes the kit's router, material
// pages, dialog pages and bottom-sheet pages turn into the kit's routes, and the router's standard
// dialog is the kit's PexaAlertDialog. Every engine calls install() once at start-up, before its
// first page is shown; calling it again changes nothing.
class RouterKitBridge final {
 public:
  RouterKitBridge() = delete;

  static void install();

  // The kit dialog's options for the values the router hands to its standard dialog.
  static PexaAlertDialog::Options alertDialogOptions(const PexaAlertDialogValues& values);
};
