#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Backup and restore of the database in use, a SQLite file or a database on
// a PostgreSQL server (the line at the top says which). The left half makes a dated
// copy into the folder chosen in the drive and folder lists; the right half
// lists the backup files of that folder and restores the selected one over
// the database. The drive and folder last used are kept in Config.ini
// ([config] Drive, DirectoryList).
//
// Open modally: TFrm_Backup dlg(parent); dlg.exec();
class TFrm_Backup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Backup(QWidget *parent = nullptr);

    // The current folder: where backups go and whose backup files of the
    // engine in use (*.db or *.dump) are listed.
    QString directory() const { return m_dir; }
    void setDirectory(const QString &path);
    // The paths of the drive list, in its order: the file system's roots,
    // then the mounted volumes.
    static QStringList availableDrives();

    QLabel *Label_Engine, *Label_Backup, *Label_Restore, *Label_Dir;
    QComboBox *DriveComboBox1;
    QTreeWidget *DirectoryListBox1;
    QListWidget *FileListBox1;
    QPushButton *Btn_Backup, *Btn_Restore;

    void Btn_BackupClick();
    void Btn_RestoreClick();
    // Stores the chosen drive and folder, however the dialog closes.
    void done(int result) override;

private:
    void DriveComboBox1Change(int index);
    void DirectoryActivated(QTreeWidgetItem *item);
    void fillDirectoryList();
    void refreshFiles();

    QString m_dir;
};
