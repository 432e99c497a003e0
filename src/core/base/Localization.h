#pragma once

class QCoreApplication;

// The program speaks Chinese whatever the system's language: the locale
// (calendar month and day names, number forms) is Chinese (China), and Qt's
// own texts (file dialogs, the text boxes' context menu, standard buttons)
// come from Qt's Chinese translations. Returns false when those translations
// are not installed; the locale is set either way.
namespace Localization {
bool installChinese(QCoreApplication &app);
}
