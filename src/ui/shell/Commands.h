#pragma once
#include "ui/widgets/Command.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// What a command does; arg is what Shell::run passed on.
using CommandHandler = void (*)(const QVariant &arg);

// One row of the command table.
struct CommandInfo {
    Command id;
    const char *name;        // AddCust, M_A_Sale, ...
    const char *caption;     // the text of its menu entry or button
    QKeySequence shortcut;
    int right;               // rights position that enables it; -1: not gated
    CommandHandler handler;  // nullptr only for the commands not built yet
};

// Every command, in the order of Command.
const QList<CommandInfo> &CommandTable();
const CommandInfo &commandInfo(Command command);
std::optional<Command> commandNamed(const QString &name);

// Commands whose windows do not exist yet: shown disabled, with a tooltip
// that says so.
bool isNotBuiltYet(Command command);
QString notBuiltYetText();
