#pragma once
#include <QVariant>

// The reference-list and settings commands of the command table.
namespace ReferenceCommands {
// M_Other: the dictionary dialog, turned to the list given as a
// DictionaryLists::Page (the first list when none is given).
void dictionaries(const QVariant &page);
void company(const QVariant &);   // M_Company: company and software settings
void options(const QVariant &);   // M_OPTION: the option settings
} // namespace ReferenceCommands
