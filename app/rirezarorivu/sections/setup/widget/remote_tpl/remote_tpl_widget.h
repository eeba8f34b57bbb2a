#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "remote_tpl_view_model.h"

class PexaLink;

// The "Remote Template" section of the control settings page: its title, its "Edit" link that
// opens the template dialog, and its description.
class RemoteTplWidget final : public QWidget {
  Q_OBJECT

 public:
  // `services` replaces the back end of the dialogs it opens (tests).
  explicit RemoteTplWidget(std::shared_ptr<RemoteTplViewModel::Services> services = nullptr,
                           QWidget* parent = nullptr);

  PexaLink* editLink() const { return _edit; }
  // What the link does.
  void openDialog();

 private:
  std::shared_ptr<RemoteTplViewModel::Services> _services;
  PexaLink* _edit = nullptr;
};
