/*
 * Builds the terminal's copy and paste menu and ties it to the view's secondary tap. Each tap
 * builds a new menu, so which entries are enabled follows the selection and the clipboard at that
 * moment.
 */
#include "ssh_terminal_gestures.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include "app_localizations.h"
#include "l10n.h"
#include "terminal_model.h"
#include "terminal_selection.h"
#include "terminal_view.h"

using namespace Qt::Literals::StringLiterals;

QMenu* buildSshTerminalMenu(vn::terminal::TerminalView* view, vn::terminal::TerminalSelection* selection) {
  const AppLocalizations& l10n = getLocalizations(view);
  auto* menu = new QMenu(view);
  menu->setObjectName(u"sshTerminalMenu"_s);
  // popup() returns at once, so no caller can own the menu: it deletes itself when closed, and the
  // parent view deletes one that was never shown.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(
      u"QMenu { background: #2D2D2D; color: #CCCCCC; border: 1px solid #3D3D3D; }"
      u"QMenu::item { padding: 4px 24px; }"
      u"QMenu::item:selected { background: #4A90D9; color: #FFFFFF; }"
      u"QMenu::item:disabled { color: #808080; }"_s);
  QAction* copy = menu->addAction(l10n.copy());
  copy->setObjectName(u"sshTerminalCopy"_s);
  copy->setEnabled(selection != nullptr && selection->hasSelection());
  // The selection can vanish while the menu is open, hence the second check. The view as context
  // object drops the connection with the view; `selection` is a plain pointer and has to live as
  // long as the menu.
  QObject::connect(copy, &QAction::triggered, view, [view, selection] {
    if (selection == nullptr || !selection->hasSelection()) return;
    QGuiApplication::clipboard()->setText(selection->text(*view->terminal()));
  });
  QAction* paste = menu->addAction(l10n.pasteOperation());
  paste->setObjectName(u"sshTerminalPaste"_s);
  paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  QObject::connect(paste, &QAction::triggered, view, [view] { view->pasteClipboard(); });
  return menu;
}

void installSshTerminalGestures(vn::terminal::TerminalView* view, vn::terminal::TerminalSelection* selection) {
  view->setPasteGestures(true);
  view->setOnSecondaryTapUp([view, selection](QPoint position) {
    QMenu* menu = buildSshTerminalMenu(view, selection);
    // The tap comes in viewport coordinates, while popup() wants global ones.
    menu->popup(view->viewport()->mapToGlobal(position));
  });
}
