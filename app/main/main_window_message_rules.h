#pragma once

#include <QtCore/QStringList>

// Who may ask the main window for each of its window messages. Every message a main-window
// table registers has a rule here; `install` puts them in force.
namespace MainWindowMessageRules {

void install();
// The methods the table names, for the check that every registered method has a rule.
QStringList methods();

}  // namespace MainWindowMessageRules
