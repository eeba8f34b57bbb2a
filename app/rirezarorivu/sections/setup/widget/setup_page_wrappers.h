#pragma once

#include <QtWidgets/QWidget>

#include "setup_sections.h"

class QVBoxLayout;

// The settings pages this window puts together from other owners' sections (SetupSections): each
// wrapper is a column of its sections, top to bottom, shown or left out by the page's conditions.
// The remote-desktop, security and network pages are whole pages of their owners and have no
// wrapper here.
class SetupPageWrapper : public QWidget {
  Q_OBJECT

 public:
  explicit SetupPageWrapper(SetupSectionContext context, QWidget* parent = nullptr);

  // The names of the sections placed, in order (pending ones included).
  const QStringList& sectionNames() const { return _names; }

 protected:
  void addSection(const QString& name, int topSpacing = 0);
  // A row of sections of equal height, `gap` apart.
  void addRow(const QStringList& names, int gap, int topSpacing);
  void addWidget(QWidget* widget, int topSpacing = 0);
  void finish();

  SetupSectionContext _context;

 private:
  QVBoxLayout* _layout = nullptr;
  QStringList _names;
};

// `thisHost`: the base information card; signed in, the unattended and hardware cards in a row;
// the device details when this PC is bound.
class SelfClientSetupWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit SelfClientSetupWidget(SetupSectionContext context, QWidget* parent = nullptr);
};

// `account`: the account information, the sign-in methods, and the account-deletion link.
class AccountSetupWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit AccountSetupWidget(SetupSectionContext context, QWidget* parent = nullptr);

  // Opened in the external browser; an installation setting may replace it.
  static QString deleteAccountAddress();
};

// `general`: unattended, host-list and application-list display (signed in), game driver,
// remote print, log folder, cloud-storage cache, software update, display language and theme.
class GeneralSetupWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit GeneralSetupWidget(SetupSectionContext context, QWidget* parent = nullptr);
};

// `assistant`: the flash-transfer section and, where the edition shows it, the companion agent's
// uninstall section.
class AssistantWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit AssistantWidget(SetupSectionContext context, QWidget* parent = nullptr);
};

// `message`: the notification settings.
class MessageSetupWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit MessageSetupWidget(SetupSectionContext context, QWidget* parent = nullptr);
};

// `upgrade`: the update information.
class UpgradeSetupWidget final : public SetupPageWrapper {
  Q_OBJECT

 public:
  explicit UpgradeSetupWidget(SetupSectionContext context, QWidget* parent = nullptr);
};
