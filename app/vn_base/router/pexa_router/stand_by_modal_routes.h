#pragma once

#include <memory>

class DialogPage;
class ModalBottomSheetPage;
class PexaRoute;

// The dialog and sheet routes used until the UI kit installs its own (PexaRouteFactories): the
// content over a plain barrier, without transitions. The dialog's content sits in the middle of
// the area below the barrier's top inset, which passes clicks on to what lies beneath; a sheet
// sits at the bottom, full width unless its constraints say otherwise.
std::unique_ptr<PexaRoute> makeStandByDialogRoute(DialogPage& page);
std::unique_ptr<PexaRoute> makeStandByBottomSheetRoute(ModalBottomSheetPage& page);
