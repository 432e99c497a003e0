// The layers of src/ and the direction their includes may take:
//   core/db, core/base, core/spreadsheet  <-  core/<subsystem>  <-  ui/widgets  <-  ui/<subsystem>  <-  ui/shell  <-  app
// and cli on the core alone. Every include names its folder. One window
// subsystem never includes another's headers (it runs a command instead), and
// no two folders include each other, directly or round a longer circle.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// kSrc ends in a slash, so path.mid(kSrc.size()) leaves a path relative to src/ such as
// "core/db/X.h", and kSrc + target names an included file under src/.
const QString kSrc = QStringLiteral(AFTERSALES_SOURCE_DIR "/src/");

// The folder of a path under src/: "core/db", "ui/sales", "cli", "app".
QString folderOf(const QString &path)
{
    // Only a core/ or ui/ path deeper than one level takes two parts: "ui/sales/W.cpp" gives
    // "ui/sales", while "core/X.h" gives "core" and "app/main.cpp" gives "app".
    const QStringList parts = path.split(u'/');
    if ((parts[0] == u"core" || parts[0] == u"ui") && parts.size() > 2)
        return parts[0] + u'/' + parts[1];
    return parts[0];
}

int rankOf(const QString &folder)
{
    // Ranks run from the bottom layer up, and an include may point only to an equal or lower rank;
    // ui/widgets and ui/shell are tested before the general "ui/" prefix, which would otherwise
    // give both rank 3.
    if (folder == u"core/db" || folder == u"core/base" || folder == u"core/spreadsheet")
        return 0;
    if (folder.startsWith(u"core/"))
        return 1;
    if (folder == u"ui/widgets")
        return 2;
    if (folder == u"ui/shell")
        return 4;
    if (folder.startsWith(u"ui/"))
        return 3;
    // Any other folder lands here as well, including a bare "core" or "ui" returned by folderOf.
    return 5;   // app, cli
}

// Why an include from one folder of another is against the layers; empty
// when it is allowed.
QString violation(const QString &from, const QString &to)
{
    if (from == to)
        return {};
    // cli is handled before the ranks, since at rank 5 it would otherwise pass for any lower
    // folder such as ui/service.
    if (from == u"cli")
        return to.startsWith(u"core/") ? QString() : QStringLiteral("the command-line tool uses the core alone");
    // app including cli has equal ranks, so only this rule refuses it.
    if (to == u"app" || to == u"cli")
        return QStringLiteral("nothing includes the programs' own sources");
    const int a = rankOf(from), b = rankOf(to);
    if (b > a)
        return QStringLiteral("a lower layer includes a higher one");
    // Only rank 3 forbids sideways includes: ui/sales on ui/customers fails, while core/sales on
    // core/customers, both rank 1, passes.
    if (a == 3 && b == 3)
        return QStringLiteral("one window subsystem includes another's window (run a command instead)");
    return {};
}

// One quoted include: the file relative to src/, its 1-based line, and the text between the
// quotes.
struct Include {
    QString file;
    int line;
    QString target;
};

QList<Include> includesOfSrc()
{
    // Only quoted includes match, so angle-bracket includes of Qt or the standard library are
    // never collected; static, so the pattern is built once.
    static const QRegularExpression rx(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QList<Include> out;
    QDirIterator it(kSrc, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const auto m = rx.match(QString::fromUtf8(f.readLine()));
            // Generated ".moc" includes are left out, so they never count against the layers.
            if (m.hasMatch() && !m.captured(1).endsWith(u".moc"))
                out << Include{path.mid(kSrc.size()), line, m.captured(1)};
        }
    }
    return out;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void rulesOfDirection_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("subsystem rule on the data layer") << "core/sales" << "core/db" << true;
        QTest::newRow("data layer on a subsystem") << "core/db" << "core/sales" << false;
        QTest::newRow("window on its rules") << "ui/sales" << "core/sales" << true;
        QTest::newRow("window on the grid") << "ui/sales" << "ui/widgets" << true;
        QTest::newRow("window on another subsystem's window") << "ui/sales" << "ui/customers" << false;
        QTest::newRow("grid on a window") << "ui/widgets" << "ui/service" << false;
        QTest::newRow("shell on a window") << "ui/shell" << "ui/service" << true;
        QTest::newRow("window on the shell") << "ui/service" << "ui/shell" << false;
        QTest::newRow("core on the grid") << "core/maintenance" << "ui/widgets" << false;
        QTest::newRow("cli on the core") << "cli" << "core/maintenance" << true;
        QTest::newRow("cli on a window") << "cli" << "ui/service" << false;
    }
    void rulesOfDirection()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(violation(from, to).isEmpty(), allowed);
    }

    void includesFollowTheLayers()
    {
        const QList<Include> includes = includesOfSrc();
        // With no files found, the checks below would pass without looking at anything.
        QVERIFY(!includes.isEmpty());
        QStringList faults;
        for (const Include &inc : includes) {
            const QString where = inc.file + u':' + QString::number(inc.line) + QStringLiteral(": ") + inc.target;
            // A target with no slash is reported and not ranked, since folderOf would take its
            // file name for a folder.
            if (!inc.target.contains(u'/')) {
                faults << where + QStringLiteral(" (name the folder)");
                continue;
            }
            // Targets resolve against src/, not against the including file's folder.
            if (!QFile::exists(kSrc + inc.target)) {
                faults << where + QStringLiteral(" (no such file under src/)");
                continue;
            }
            const QString why = violation(folderOf(inc.file), folderOf(inc.target));
            if (!why.isEmpty())
                faults << where + QStringLiteral(" (") + why + u')';
        }
        QVERIFY2(faults.isEmpty(), qPrintable(u'\n' + faults.join(u'\n')));
    }

    void noFoldersIncludeEachOther()
    {
        QHash<QString, QSet<QString>> edges;
        for (const Include &inc : includesOfSrc()) {
            const QString from = folderOf(inc.file), to = folderOf(inc.target);
            // Same-folder includes make no edge, and slashless targets are left to
            // includesFollowTheLayers.
            if (from != to && inc.target.contains(u'/'))
                edges[from].insert(to);
        }
        // A depth-first walk; a folder met again on the current path closes a circle.
        QHash<QString, int> state;   // 1 on the path, 2 done
        QStringList path, circles;
        // A std::function lets the lambda call itself. With edges a -> b and b -> a: visit a, path
        // [a], visit b, path [a, b], then a is still on the path, giving "a -> b -> a".
        std::function<void(const QString &)> visit = [&](const QString &folder) {
            state[folder] = 1;
            path << folder;
            for (const QString &next : edges.value(folder)) {
                // A folder in state 2 is fully walked, so meeting it again closes no circle.
                if (state.value(next) == 1)
                    circles << (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
                else if (state.value(next) == 0)
                    visit(next);
            }
            path.removeLast();
            state[folder] = 2;
        };
        // Starting from every unvisited key also reaches folders that no other folder includes.
        for (const QString &folder : edges.keys())
            if (state.value(folder) == 0)
                visit(folder);
        QVERIFY2(circles.isEmpty(), qPrintable(u'\n' + circles.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
