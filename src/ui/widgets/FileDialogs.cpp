#include "ui/widgets/FileDialogs.h"

#include <QFileDialog>

namespace {
FileDialogs::Provider *g_provider = nullptr;
}

void FileDialogs::setProvider(Provider *provider)
{
    g_provider = provider;
}

QString FileDialogs::saveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                  const QString &filter, QString *selectedFilter)
{
    if (g_provider)
        return g_provider->saveFileName(owner, caption, dir, filter, selectedFilter);
    return QFileDialog::getSaveFileName(owner, caption, dir, filter, selectedFilter);
}

QString FileDialogs::openFileName(QWidget *owner, const QString &caption, const QString &dir,
                                  const QString &filter)
{
    if (g_provider)
        return g_provider->openFileName(owner, caption, dir, filter);
    return QFileDialog::getOpenFileName(owner, caption, dir, filter);
}

QString FileDialogs::existingDirectory(QWidget *owner, const QString &caption, const QString &dir)
{
    if (g_provider)
        return g_provider->existingDirectory(owner, caption, dir);
    return QFileDialog::getExistingDirectory(owner, caption, dir);
}
