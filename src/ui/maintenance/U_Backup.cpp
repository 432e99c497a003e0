#include "ui/maintenance/U_Backup.h"
#include "core/maintenance/DataCheck.h"
#include "core/base/AppPaths.h"
#include "core/maintenance/DatabaseBackup.h"
#include "ui/widgets/Messages.h"
#include "core/db/U_Data.h"
#include "ui/widgets/Shell.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QtDebug>

namespace {
const QString kSection = QStringLiteral("config");
const QString kDriveKey = QStringLiteral("Drive");
const QString kDirKey = QStringLiteral("DirectoryList");
constexpr int PathRole = Qt::UserRole;

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    return label;
}
} // namespace

TFrm_Backup::TFrm_Backup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据库备份"));

    Label_Backup = heading(QStringLiteral("数据备份"), this);
    Label_Restore = heading(QStringLiteral("数据恢复"), this);

    DriveComboBox1 = new QComboBox(this);
    for (const QString &drive : availableDrives())
        DriveComboBox1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QDir::toNativeSeparators(drive), drive);
    DriveComboBox1->setCurrentIndex(-1);

    // Which database is copied and restored: a file, or a server's database.
    Label_Engine = new QLabel(QStringLiteral("数据库: ") + DatabaseBackup::describe(Frm_Data()->connectionString()), this);
    Label_Engine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_Engine->setWordWrap(true);

    Label_Dir = new QLabel(this);
    Label_Dir->setFixedWidth(280);
    Label_Dir->setTextInteractionFlags(Qt::TextSelectableByMouse);

    DirectoryListBox1 = new QTreeWidget(this);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setRootIsDecorated(false);
    DirectoryListBox1->setItemsExpandable(false);
    DirectoryListBox1->setIndentation(12);
    DirectoryListBox1->setFixedSize(280, 240);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListBox1->setFixedWidth(280);
    FileListBox1->setMinimumHeight(240);

    Btn_Backup = new QPushButton(QStringLiteral("数据备份"), this);
    Btn_Restore = new QPushButton(QStringLiteral("数据恢复"), this);
    for (QPushButton *b : {Btn_Backup, Btn_Restore})
        b->setMinimumWidth(100);

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    grid->addWidget(Label_Engine, 0, 0, 1, 2);
    grid->addWidget(Label_Backup, 1, 0);
    grid->addWidget(DriveComboBox1, 2, 0);
    grid->addWidget(Label_Dir, 3, 0);
    grid->addWidget(DirectoryListBox1, 4, 0);
    grid->addWidget(Btn_Backup, 5, 0, Qt::AlignHCenter);
    grid->addWidget(Label_Restore, 1, 1);
    grid->addWidget(FileListBox1, 2, 1, 3, 1);
    grid->addWidget(Btn_Restore, 5, 1, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(DriveComboBox1, &QComboBox::activated, this, &TFrm_Backup::DriveComboBox1Change);
    connect(DirectoryListBox1, &QTreeWidget::itemActivated, this, &TFrm_Backup::DirectoryActivated);
    connect(Btn_Backup, &QPushButton::clicked, this, &TFrm_Backup::Btn_BackupClick);
    connect(Btn_Restore, &QPushButton::clicked, this, &TFrm_Backup::Btn_RestoreClick);

    // Until a folder has been chosen, the list starts at the database's folder.
    const QString database = Frm_Data()->databaseFile();
    setDirectory(database.isEmpty() ? ExeDir() : QFileInfo(database).absolutePath());

    IniFile &config = Frm_Data()->config();
    const int drive = config.readInteger(kSection, kDriveKey, -1);
    // Only the entry is selected: the folder list stays where it is unless
    // the remembered folder still exists.
    if (drive >= 0 && drive < DriveComboBox1->count())
        DriveComboBox1->setCurrentIndex(drive);
    const QString remembered = config.readString(kSection, kDirKey);
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        setDirectory(remembered);
}

QStringList TFrm_Backup::availableDrives()
{
    QStringList drives;
    for (const QFileInfo &root : QDir::drives())
        drives << root.absoluteFilePath();
    QStringList volumes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !drives.contains(v.rootPath()) && !volumes.contains(v.rootPath()))
            volumes << v.rootPath();
    volumes.sort();
    return drives + volumes;
}

void TFrm_Backup::setDirectory(const QString &path)
{
    const QString dir = QDir(path).absolutePath();
    if (!QFileInfo(dir).isDir())
        return;
    m_dir = dir;
    // A long path loses its middle, so the drive and the current folder both
    // stay in sight; the tooltip holds it whole.
    const QString shown = QDir::toNativeSeparators(m_dir);
    Label_Dir->setText(Label_Dir->fontMetrics().elidedText(shown, Qt::ElideMiddle, Label_Dir->maximumWidth()));
    Label_Dir->setToolTip(shown);
    fillDirectoryList();
    refreshFiles();
}

// The folder list shows the path from the root down to the current folder,
// then the current folder's subfolders one level further in. Activating an
// entry (double-click or Enter) makes it the current folder.
void TFrm_Backup::fillDirectoryList()
{
    DirectoryListBox1->clear();
    QStringList chain;
    QDir up(m_dir);
    do {
        chain.prepend(up.absolutePath());
    } while (up.cdUp());

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem *parent = nullptr;
    for (const QString &path : chain) {
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(DirectoryListBox1);
        item->setText(0, name);
        item->setIcon(0, open);
        item->setData(0, PathRole, path);
        parent = item;
    }
    const QFileInfoList subfolders =
        QDir(m_dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subfolders) {
        auto *item = new QTreeWidgetItem(parent);
        item->setText(0, sub.fileName());
        item->setIcon(0, closed);
        item->setData(0, PathRole, sub.absoluteFilePath());
    }
    DirectoryListBox1->expandAll();
    DirectoryListBox1->setCurrentItem(parent);
    DirectoryListBox1->scrollToItem(parent);
}

// Only the backups of the engine in use are listed: a file copy cannot be
// restored onto a server, nor a server's dump onto a file.
void TFrm_Backup::refreshFiles()
{
    FileListBox1->clear();
    const QString pattern = DatabaseBackup::filePattern(Frm_Data()->connectionString());
    const QStringList files = QDir(m_dir).entryList({pattern}, QDir::Files, QDir::Name);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &f : files)
        FileListBox1->addItem(new QListWidgetItem(icon, f));
}

void TFrm_Backup::DriveComboBox1Change(int index)
{
    if (index >= 0)
        setDirectory(DriveComboBox1->itemData(index).toString());
}

void TFrm_Backup::DirectoryActivated(QTreeWidgetItem *item)
{
    if (item)
        setDirectory(item->data(0, PathRole).toString());
}

void TFrm_Backup::Btn_BackupClick()
{
    QString error;
    const QString written =
        DatabaseBackup::backupDatabase(Frm_Data(), m_dir, QDate::currentDate(), &error);
    if (!written.isEmpty()) {
        Messages::box(this, QStringLiteral("备份成功,文件备份在:") + QDir::toNativeSeparators(written),
                      QStringLiteral("成功"), Messages::Icon::Information);
    } else {
        // The reason goes on a second line (a missing pg_dump, a server
        // that does not answer, a full disk...).
        QString text = QStringLiteral("备份失败!");
        if (!error.isEmpty())
            text += u'\n' + error;
        Messages::box(this, text, QStringLiteral("警告"), Messages::Icon::Information);
    }
    refreshFiles();
}

void TFrm_Backup::Btn_RestoreClick()
{
    const QList<QListWidgetItem *> selected = FileListBox1->selectedItems();
    if (selected.isEmpty()) {
        Messages::plain(QStringLiteral("请选择一个恢复的数据库"), this);
        return;
    }
    const QString source = QDir(m_dir).absoluteFilePath(selected.first()->text());
    // A copy of ours is checked first: what is wrong with it is shown, and it
    // is restored only when the operator still wants it.
    if (DatabaseBackup::isSystemDatabase(source)) {
        const DataCheckReport report = DataCheck::runOnFile(source);
        if (!report.ok()
            && Messages::dialog(report.text() + QStringLiteral("\n\n仍要用这个文件恢复数据库吗?"), Messages::Icon::Question,
                                Messages::Yes | Messages::No, this)
                       != Messages::Yes)
            return;
    }
    QString error;
    // Data windows are closed before the connection goes, so none of them is
    // left showing rows of the old file.
    const auto outcome = DatabaseBackup::restore(Frm_Data(), source, &error, [] {
        if (Shell *shell = Shell::instance())
            shell->closeChildren();
    });
    if (outcome == DatabaseBackup::Outcome::Restored) {
        Messages::box(this, QStringLiteral("数据恢复成功!"), QStringLiteral("警告"), Messages::Icon::Information);
    } else {
        // The reason goes on a second line, and whether the database in use
        // is still the one it was.
        QString text = QStringLiteral("数据恢复失败!\n") + error;
        if (outcome != DatabaseBackup::Outcome::NotReopened)
            text += QStringLiteral("。当前数据库未作改动。");
        Messages::box(this, text, QStringLiteral("警告"), Messages::Icon::Information);
    }
    refreshFiles();
}

void TFrm_Backup::done(int result)
{
    IniFile &config = Frm_Data()->config();
    config.writeInteger(kSection, kDriveKey, DriveComboBox1->currentIndex());
    config.writeString(kSection, kDirKey, m_dir);
    QDialog::done(result);
}
