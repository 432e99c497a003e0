#pragma once
#include <QString>

class QWidget;

// File and folder choices go through here so tests can answer them.
class FileDialogs
{
public:
    class Provider
    {
    public:
        virtual ~Provider() = default;
        virtual QString saveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                     const QString &filter, QString *selectedFilter) = 0;
        virtual QString openFileName(QWidget *owner, const QString &caption, const QString &dir,
                                     const QString &filter) = 0;
        virtual QString existingDirectory(QWidget *owner, const QString &caption, const QString &dir) = 0;
    };

    // Filters use Qt's form: "EXCEL文件(*.xls);;Excel 工作簿 (*.xlsx)".
    static QString saveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                const QString &filter, QString *selectedFilter = nullptr);
    static QString openFileName(QWidget *owner, const QString &caption, const QString &dir,
                                const QString &filter);
    static QString existingDirectory(QWidget *owner, const QString &caption, const QString &dir);

    static void setProvider(Provider *provider);

    // The folder the program's file dialogs last chose a file or folder in
    // (kept in Config.ini, [Other] LastFolder, so it outlives the run), or
    // the user's documents folder when there is none or it is gone.
    static QString lastFolder();
    // A file name proposed in lastFolder(), the characters a file name
    // cannot hold replaced by "_".
    static QString proposedFile(const QString &fileName);

private:
    static void remember(const QString &chosen, bool isFolder);
};
