/*
 * Sends every file and folder choice to the installed Provider, or to QFileDialog's static dialogs
 * when none is set, and remembers the folder of each choice that is not empty. That folder goes to
 * the data module's configuration when Frm_Data() returns one, and otherwise to a variable that
 * lasts for the process. lastFolder reads from the same place, so the next dialog opens where the
 * last one ended. proposedFile builds on lastFolder.
 */
#include "ui/widgets/FileDialogs.h"

#include "core/db/U_Data.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// Stored as given by setProvider and never deleted here; while it is null, the real dialogs are
// used.
FileDialogs::Provider *g_provider = nullptr;
// It is written on every remember, but read only when Frm_Data() returns null.
QString g_lastFolder;   // when there is no data module and so no configuration file

QString section()
{
    return QStringLiteral("Other");
}
QString key()
{
    return QStringLiteral("LastFolder");
}
} // namespace

QString FileDialogs::lastFolder()
{
    TFrm_Data *data = Frm_Data();
    // Fallback chain: the stored folder while it still is a directory, otherwise the documents
    // folder, and the home folder if even that is empty.
    QString folder = data ? data->config().readString(section(), key()) : g_lastFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString FileDialogs::proposedFile(const QString &fileName)
{
    // Matches backslash, slash, colon, *, ?, double quote, <, >, | and the control characters 0x00
    // to 0x1f; for example "a:b?.xls" becomes "a_b_.xls". Being static, it is compiled only once.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = fileName;
    name.replace(unfit, QStringLiteral("_"));
    return QDir(lastFolder()).filePath(name);
}

void FileDialogs::remember(const QString &chosen, bool isFolder)
{
    // A cancelled dialog returns an empty string, so cancelling keeps the folder remembered
    // before.
    if (chosen.isEmpty())
        return;
    // For a file, this keeps the folder that holds it ("C:/x/a.xls" gives "C:/x"); for a folder,
    // it keeps the folder itself, made absolute.
    g_lastFolder = isFolder ? QDir(chosen).absolutePath() : QFileInfo(chosen).absolutePath();
    if (TFrm_Data *data = Frm_Data())
        data->config().writeString(section(), key(), g_lastFolder);
}

void FileDialogs::setProvider(Provider *provider)
{
    g_provider = provider;
}

QString FileDialogs::saveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                  const QString &filter, QString *selectedFilter)
{
    // Answers from the provider go through remember like real ones, so the remembered folder
    // follows them too.
    const QString chosen = g_provider ? g_provider->saveFileName(owner, caption, dir, filter, selectedFilter)
                                      : QFileDialog::getSaveFileName(owner, caption, dir, filter, selectedFilter);
    remember(chosen, false);
    return chosen;
}

QString FileDialogs::openFileName(QWidget *owner, const QString &caption, const QString &dir,
                                  const QString &filter)
{
    const QString chosen = g_provider ? g_provider->openFileName(owner, caption, dir, filter)
                                      : QFileDialog::getOpenFileName(owner, caption, dir, filter);
    remember(chosen, false);
    return chosen;
}

QString FileDialogs::existingDirectory(QWidget *owner, const QString &caption, const QString &dir)
{
    const QString chosen = g_provider ? g_provider->existingDirectory(owner, caption, dir)
                                      : QFileDialog::getExistingDirectory(owner, caption, dir);
    remember(chosen, true);
    return chosen;
}
