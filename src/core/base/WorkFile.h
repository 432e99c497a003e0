#pragma once
#include <QString>
#include <QStringList>

// A temporary file of one piece of work (a database copy being made, an
// export being written): created beside its target under a name of the
// form prefix + six characters + suffix, and locked for as long as the work
// runs. The lock goes with the process, so a file whose work was interrupted
// (a kill, a power cut) is a file nobody holds a lock on; the next run of the
// same work removes such files (removeStale). A failure the program sees
// removes the file at once (the destructor).
class WorkFile
{
public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    // Creates a new empty file in folder, with the permissions of a new file,
    // and locks it. companions are suffixes of files that belong to it
    // ("-journal") and go with it.
    bool create(const QString &folder, const QString &prefix, const QString &suffix,
                const QStringList &companions = {}, QString *error = nullptr);
    const QString &path() const { return m_path; }
    // The file was moved into place: it is not removed.
    void keep() { m_keep = true; }

    // Removes the files of this work left in folder by runs that ended
    // without removing them; files of runs still going are left alone.
    // Returns how many were removed.
    static int removeStale(const QString &folder, const QString &prefix, const QString &suffix,
                           const QStringList &companions = {});

private:
    QString m_path;
    QStringList m_companions;
    int m_lock = -1;
    bool m_keep = false;
};
