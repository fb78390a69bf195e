#include "startup/startup.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrune;

namespace {

const QString DefaultHost = QStringLiteral(KESTRUNE_DEFAULT_FORUM_HOST);

// The settings file before, the run's options, the connection used, where the
// results go, whether the window asks for the forum's address, the problems
// told; `saved`: the file after a save. The run's folder holds proxy-ca.pem,
// key.pem (no certificate), blocked and the folder out.
struct ResolveCase
{
    ForumSettings before{};
    QStringList args{};
    Connection use{DefaultHost};
    ResultPlace results{};
    bool ask = false;
    QList<StartupError::Kind> errors{};
    int inFile = 0; // of the problems, those naming the settings file
    std::optional<ForumSettings> saved{};
    const char *settings = "kestrune.conf";
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<ResolveCase>("c");
        using enum StartupError::Kind;
        const QString st = QStringLiteral("stored.example.org:81");
        const QString x = QStringLiteral("x.example.org:82");
        const QString xs = QStringLiteral("https://x.example.org");
        const QString pem = QStringLiteral("proxy-ca.pem");
        const QString bad = QStringLiteral("a b");
        const QString keep = QStringLiteral("--remember");
        const auto row = [](const char *name, const ResolveCase &c) {
            QTest::newRow(name) << c;
        };
        row("nothing stored", {.ask = true});
        row("stored", {.before = {st, pem, "3", "7"}, .use = {st, pem, 3, 7}});
        row("one run", {.before = {st}, .args = {"--host", xs}, .use = {xs}});
        row("remember host",
            {.args = {"--host", "X.example.org:82", keep}, .use = {x}, .saved = ForumSettings{x}});
        row("remember CA file and counts",
            {.before = {st},
             .args = {"--ca-file", pem, "--retries", "2", "--timeout", "60", keep},
             .use = {st, pem, 2, 60},
             .saved = ForumSettings{st, pem, "2", "60"}});
        row("forget both", {.before = {st, pem},
                            .args = {"--host", "", "--ca-file", "", keep},
                            .saved = ForumSettings{}});
        row("remember alone",
            {.before = {st}, .args = {keep}, .use = {st}, .errors = {RememberAlone}});
        row("bad host", {.before = {st},
                         .args = {"--host", "ftp://x", keep},
                         .use = {st},
                         .errors = {BadHost}});
        row("bad stored host",
            {.before = {bad}, .ask = true, .errors = {BadStoredHost}, .inFile = 1});
        row("bad stored host overridden",
            {.before = {bad}, .args = {"--host", "y.example.org"}, .use = {"y.example.org"}});
        row("missing stored CA file", {.before = {st, "gone.pem"},
                                       .use = {st},
                                       .errors = {UnreadableStoredCaFile},
                                       .inFile = 1});
        row("missing CA file", {.args = {"--ca-file", "no-such.pem", keep},
                                .ask = true,
                                .errors = {UnreadableCaFile}});
        row("CA file without a certificate", {.args = {"--ca-file", "key.pem", keep},
                                              .ask = true,
                                              .errors = {CaFileWithoutCertificate}});
        row("timeout too short", {.args = {"--timeout", "2"}, .ask = true, .errors = {BadTimeout}});
        row("full-width counts",
            {.before = {st, {}, {}, "１０"}, .args = {"--retries", "２"}, .use = {st, {}, 2, 10}});
        row("too many retries", {.args = {"--retries", "11"}, .ask = true, .errors = {BadRetries}});
        row("bad stored retries",
            {.before = {st, {}, "x"}, .use = {st}, .errors = {BadStoredRetries}, .inFile = 1});
        row("folder and no table, this run", {.before = {st},
                                              .args = {"--folder", "out", "--no-table"},
                                              .use = {st},
                                              .results = {"out", false}});
        row("remember folder", {.args = {"--folder", "out", keep},
                                .results = {"out"},
                                .ask = true,
                                .saved = ForumSettings{.folder = "out"}});
        row("remember no table", {.before = {st},
                                  .args = {"--no-table", keep},
                                  .use = {st},
                                  .results = {.table = false},
                                  .saved = ForumSettings{.host = st, .table = "0"}});
        row("stored folder, table off", {.before = {.host = st, .folder = "out", .table = "0"},
                                         .use = {st},
                                         .results = {"out", false}});
        row("forget folder", {.before = {.host = st, .folder = "out"},
                              .args = {"--folder", "", keep},
                              .use = {st},
                              .saved = ForumSettings{st}});
        row("folder that is a file",
            {.args = {"--folder", "blocked", keep}, .ask = true, .errors = {BadFolder}});
        row("missing stored folder", {.before = {.host = st, .folder = "gone"},
                                      .use = {st},
                                      .errors = {BadStoredFolder},
                                      .inFile = 1});
        row("every problem at once", {.before = {st, "gone.pem", "abc", "99", "gone"},
                                      .args = {"--host", "ftp://x", "--retries", "11", keep},
                                      .use = {st},
                                      .errors = {BadHost, UnreadableStoredCaFile, BadRetries,
                                                 BadStoredTimeout, BadStoredFolder},
                                      .inFile = 3});
        row("unwritable settings", {.args = {"--host", "x.example.org", keep},
                                    .use = {"x.example.org"},
                                    .errors = {NotSaved},
                                    .inFile = 1,
                                    .settings = "blocked/kestrune.conf"});
    }
    void resolve()
    {
        QFETCH(ResolveCase, c);
        QTemporaryDir dir;
        // A CA file named relative to here is stored for runs from anywhere.
        const auto path = [&dir](const QString &file) {
            return file.isEmpty() ? file : dir.filePath(file);
        };
        const auto inDir = [&path](ForumSettings settings) {
            if (settings.caFile)
                settings.caFile = path(*settings.caFile);
            if (settings.folder)
                settings.folder = path(*settings.folder);
            return settings;
        };
        for (const auto &[name, text] : {std::pair{"proxy-ca.pem", "-----BEGIN CERTIFICATE-----\n"
                                                                   "-----END CERTIFICATE-----\n"},
                                         {"key.pem", "-----BEGIN PRIVATE KEY-----"},
                                         {"blocked", ""}}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) >= 0);
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        const SettingsStore store(dir.filePath(QLatin1String(c.settings)));
        if (c.before != ForumSettings{})
            QVERIFY(!store.Write(inDir(c.before)));
        QCommandLineParser parser;
        const ConnectionOptions options;
        options.AddTo(parser, QStringLiteral("summary"));
        QVERIFY(parser.parse(QStringList{QStringLiteral("kestrune")} + c.args));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const StartupResult result = options.Resolve(parser, store);
        QDir::setCurrent(before);
        QCOMPARE(result.connection.host, c.use.host);
        QCOMPARE(result.connection.caFile, path(c.use.caFile));
        QCOMPARE(result.connection.retries, c.use.retries);
        QCOMPARE(result.connection.timeoutSeconds, c.use.timeoutSeconds);
        QCOMPARE(result.results.folder, path(c.results.folder));
        QCOMPARE(result.results.table, c.results.table);
        QList<StartupError::Kind> kinds;
        for (const StartupError &error : result.errors)
            kinds << error.kind;
        QCOMPARE(kinds, c.errors);
        QCOMPARE(std::ranges::count(result.errors, store.File(), &StartupError::settingsFile),
                 c.inFile);
        // Only the built-in sample forum's address is worth asking about.
        QCOMPARE(MustAskForHost(result), c.ask && DefaultHost.startsWith(QLatin1String("127.")));
        QCOMPARE(result.saved.has_value(), c.saved.has_value());
        const auto entries = [](const ForumSettings &settings) { // "-": not stored
            return QStringList{settings.host.value_or("-"),    settings.caFile.value_or("-"),
                               settings.retries.value_or("-"), settings.timeout.value_or("-"),
                               settings.folder.value_or("-"),  settings.table.value_or("-")};
        };
        QCOMPARE(entries(store.Read()), entries(inDir(c.saved.value_or(c.before))));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
