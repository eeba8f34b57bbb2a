#pragma once

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "cmd_covert_model.h"

// The output lines of one console command.
struct CommandBlock {
  QStringList lines;
};

struct CommandParseResult {
  QList<CommandBlock> blocks;
  // The last block's lines joined by "\n"; empty without a block.
  QString text() const;
};

// Splits a console's lines into command blocks at its prompts ("C:\...>command").
class CommandOutputParser final {
 public:
  CommandOutputParser() = delete;

  static CommandParseResult parse(const CmdLineMap& lines);
  // A console line without its colour sequences.
  static QString plainText(const QString& line);
  static const QRegularExpression& _promptReg();
};
