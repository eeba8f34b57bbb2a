#pragma once

#include <QtWidgets/QFrame>

#include "router_dialog.h"

// The standard alert dialog's values on a plain card, used until the UI kit installs its
// PexaAlertDialog (RouterDialog::installAlertDialog): title and close button, the caller's header,
// content text, centre, body and foot, the do-not-remind box, and the cancel and confirm buttons,
// each shown only when its flag is set and its text is given.
class StandByAlertDialog final : public QFrame {
  Q_OBJECT

 public:
  StandByAlertDialog(const PexaAlertDialogValues& values, QWidget* parent = nullptr);

 private:
  Q_DISABLE_COPY_MOVE(StandByAlertDialog)
};
