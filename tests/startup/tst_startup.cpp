#include "startup/helptext.h"
#include "startup/settingsstore.h"
#include "startup/shellquote.h"
#include "startup/startup.h"
#include "startup/startupmessages.h"
#include "startup/terminal.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrune;

namespace {

const QString DefaultHost = QStringLiteral(KESTRUNE_DEFAULT_FORUM_HOST);

StartupResult Resolve(const QStringList &arguments, const SettingsStore &store)
{
    QCommandLineParser parser;
    const ConnectionOptions options;
    options.AddTo(parser, QStringLiteral("summary"));
    if (!parser.parse(QStringList{QStringLiteral("kestrune")} + arguments))
        qWarning("%s", qPrintable(parser.errorText()));
    return options.Resolve(parser, store);
}

UserMessage InWindow(const StartupError &error, const QString &hostInUse)
{
    return DescribeStartupError(error, hostInUse,
                                {"论坛地址…", "CA 证书文件…", "重试次数…", "超时…"});
}

std::optional<StartupError::Kind> KindOf(const StartupResult &result)
{
    return result.error ? std::optional(result.error->kind) : std::nullopt;
}

// The settings file before, the run's options, the connection used, whether
// the window asks for the forum's address, and the problem told; `saved`, what
// the file holds after, when the run saves. A CA file named "proxy-ca.pem" is
// the test's, in the folder the run starts in, as is "key.pem", which holds no
// certificate, and "blocked", a file where a folder should be.
struct HostAndCaFile
{
    QString host{};
    QString caFile{};
    QString retries{};
    QString timeout{}; // empty: 3 s
};

struct ResolveCase
{
    HostAndCaFile before{};
    QStringList args{};
    HostAndCaFile use{};
    bool ask = false;
    std::optional<StartupError::Kind> error{};
    bool namesFile = false; // the problem names the settings file
    std::optional<HostAndCaFile> saved{};
    const char *settings = "kestrune.conf";
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void checkHost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // empty: refused
        QTest::addColumn<std::optional<HostProblem>>("problem");
        QTest::addColumn<QString>("shown"); // the accepted host in a message
        const auto row = [](const char *text, const char *host, std::optional<HostProblem> problem,
                            const char *shown = nullptr) {
            QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(host) << problem
                                << QString::fromUtf8(shown ? shown : host);
        };
        row("forum.example.org:8080", "forum.example.org:8080", {});
        row("  127.0.0.1:8936 ", "127.0.0.1:8936", {});
        row("HTTPS://Forum.Example.ORG/", "https://forum.example.org", {});
        row("http://127.0.0.1:8936", "http://127.0.0.1:8936", {});
        row("[::1]:8936", "[::1]:8936", {});
        row("论坛.example", "xn--kfsr23j.example", {}, "论坛.example");
        row("论坛.中国:80", "xn--kfsr23j.xn--fiqs8s:80", {}, "论坛.中国");
        row("https://论坛.example:443", "https://xn--kfsr23j.example:443", {},
            "https://论坛.example");
        row(" ", "", HostProblem::Empty);
        row("ftp://forum.example.org", "", HostProblem::BadScheme);
        row("https://", "", HostProblem::NotAHost);
        row("forum example.org", "", HostProblem::NotAHost);
        row("https://forum.example.org:65536/", "", HostProblem::PortOutOfRange);
        row("127.0.0.1:0", "", HostProblem::PortOutOfRange);
        row("127.0.0.1:99999999999", "", HostProblem::PortOutOfRange);
        row("forum.example.org:80a", "", HostProblem::BadPort);
        row("https://me@forum.example.org", "", HostProblem::UserInfo);
        row("forum.example.org/f/like", "", HostProblem::PathAfterHost);
        row("https://forum.example.org/?kw=Henu", "", HostProblem::PathAfterHost);
    }
    void checkHost()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(std::optional<HostProblem>, problem);
        QFETCH(QString, shown);
        const HostCheck check = CheckHost(text);
        QCOMPARE(check.host, host);
        QCOMPARE(check.error ? std::optional(check.error->problem) : std::nullopt, problem);
        QCOMPARE(check.error.value_or(HostError{{}, text}).text, text);
        if (!check.error)
            QCOMPARE(ShownHost(check.host), shown);
    }

    void resolve_data()
    {
        QTest::addColumn<ResolveCase>("c");
        using Kind = StartupError::Kind;
        const QString st = QStringLiteral("stored.example.org:81");
        const QString x = QStringLiteral("x.example.org:82");
        const QString xs = QStringLiteral("https://x.example.org");
        const QString pem = QStringLiteral("proxy-ca.pem");
        const QString bad = QStringLiteral("a b");
        const QString remember = QStringLiteral("--remember");
        const auto row = [](const char *name, const ResolveCase &c) {
            QTest::newRow(name) << c;
        };
        row("nothing stored", {.use = {DefaultHost}, .ask = true});
        row("stored", {.before = {st, pem}, .use = {st, pem}});
        row("one run", {.before = {st}, .args = {"--host", xs}, .use = {xs}});
        row("remember host", {.args = {"--host", "X.example.org:82", remember},
                              .use = {x},
                              .saved = HostAndCaFile{x}});
        row("remember CA file", {.before = {st},
                                 .args = {"--ca-file", pem, remember},
                                 .use = {st, pem},
                                 .saved = HostAndCaFile{st, pem}});
        row("forget both", {.before = {st, pem},
                            .args = {"--host", "", "--ca-file", "", remember},
                            .use = {DefaultHost},
                            .saved = HostAndCaFile{}});
        row("remember alone",
            {.before = {st}, .args = {remember}, .use = {st}, .error = Kind::RememberAlone});
        row("bad host", {.before = {st},
                         .args = {"--host", "ftp://x", remember},
                         .use = {st},
                         .error = Kind::BadHost});
        row("bad stored host", {.before = {bad},
                                .use = {DefaultHost},
                                .ask = true,
                                .error = Kind::BadStoredHost,
                                .namesFile = true});
        row("bad stored host overridden",
            {.before = {bad}, .args = {"--host", "y.example.org"}, .use = {"y.example.org"}});
        row("missing stored CA file", {.before = {st, "gone.pem"},
                                       .use = {st},
                                       .error = Kind::UnreadableStoredCaFile,
                                       .namesFile = true});
        row("missing CA file", {.args = {"--ca-file", "no-such.pem", remember},
                                .use = {DefaultHost},
                                .ask = true,
                                .error = Kind::UnreadableCaFile});
        row("CA file without a certificate", {.args = {"--ca-file", "key.pem", remember},
                                              .use = {DefaultHost},
                                              .ask = true,
                                              .error = Kind::CaFileWithoutCertificate});
        row("stored retries and timeout",
            {.before = {st, {}, "3", "7"}, .use = {st, {}, "3", "7"}});
        row("remember retries and timeout",
            {.before = {st},
             .args = {"--retries", "2", "--timeout", "60", remember},
             .use = {st, {}, "2", "60"},
             .saved = HostAndCaFile{st, {}, "2", "60"}});
        row("timeout too short", {.args = {"--timeout", "2"},
                                  .use = {DefaultHost},
                                  .ask = true,
                                  .error = Kind::BadTimeout});
        row("too many retries", {.args = {"--retries", "11"},
                                 .use = {DefaultHost},
                                 .ask = true,
                                 .error = Kind::BadRetries});
        row("bad stored retries", {.before = {st, {}, "x"},
                                   .use = {st},
                                   .error = Kind::BadStoredRetries,
                                   .namesFile = true});
        row("unwritable settings", {.args = {"--host", "x.example.org", remember},
                                    .use = {"x.example.org"},
                                    .error = Kind::NotSaved,
                                    .namesFile = true,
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
        const auto write = [&path](const char *file, const QByteArray &text) {
            QFile out(path(QLatin1String(file)));
            return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
        };
        QVERIFY(write("proxy-ca.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n"
                                      "-----END CERTIFICATE-----\n"));
        QVERIFY(write("key.pem", "-----BEGIN PRIVATE KEY-----\nMIIE\n"
                                 "-----END PRIVATE KEY-----\n"));
        QVERIFY(write("blocked", {}));
        const SettingsStore store(dir.filePath(QLatin1String(c.settings)));
        if (!c.before.host.isEmpty() || !c.before.caFile.isEmpty())
            QVERIFY(!store.Write(
                {c.before.host, path(c.before.caFile), c.before.retries, c.before.timeout}));

        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const StartupResult result = Resolve(c.args, store);
        QDir::setCurrent(before);
        QCOMPARE(result.connection.host, c.use.host);
        QCOMPARE(result.connection.caFile, path(c.use.caFile));
        QCOMPARE(result.connection.retries, c.use.retries.toInt());
        QCOMPARE(result.connection.timeoutSeconds,
                 c.use.timeout.isEmpty() ? 3 : c.use.timeout.toInt());
        QCOMPARE(KindOf(result), c.error);
        QCOMPARE(result.error ? result.error->settingsFile : QString(),
                 c.namesFile ? store.File() : QString());
        // Only the built-in sample forum's address is worth asking about.
        QCOMPARE(MustAskForHost(result), c.ask && DefaultHost.startsWith(QLatin1String("127.")));
        QCOMPARE(result.saved.has_value(), c.saved.has_value());
        const HostAndCaFile after = c.saved.value_or(c.before);
        QCOMPARE(store.Read().host.value_or(QString()), after.host);
        QCOMPARE(store.Read().caFile.value_or(QString()), path(after.caFile));
        QCOMPARE(store.Read().retries.value_or(QString()), after.retries);
        QCOMPARE(store.Read().timeout.value_or(QString()), after.timeout);
    }

    // Start-up's sentences word for word, and the lower layers' words kept
    // out of them: English only in options, paths, example addresses and
    // what the user typed.
    void messages_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("gotDetail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        using Kind = StartupError::Kind;
        using Reason = SettingsWriteError::Reason;
        const auto row = [](const UserMessage &message, const QString &text,
                            const QString &detail = {}) {
            QTest::newRow(qPrintable(text.left(24)))
                << message.text << message.detail << text << detail;
        };
        const auto host = [](HostProblem problem) {
            return DescribeHostError({problem, " h "});
        };
        const QString shape = "应写论坛的域名，需要时加冒号和端口号，如 bbs.example.cn 或 "
                              "https://bbs.example.cn:8443。";
        const QString nothing = "没有开始导出，也没有保存设置。";
        const QString k = QDir::toNativeSeparators("/s/k.conf");
        const QString ca = QDir::toNativeSeparators("/s/ca.pem");
        row(host(HostProblem::Empty), "论坛地址是空的：" + shape);
        row(host(HostProblem::BadScheme),
            "论坛地址“ h ”有误：开头只能是 http:// 或 https://，也可以不写，如 bbs.example.cn。");
        row(host(HostProblem::PortOutOfRange), "论坛地址“ h ”有误：端口超出范围，应为 1–65535。");
        row(DescribeStartupError({Kind::BadHost, "a b", HostProblem::NotAHost, {}, {}}),
            "论坛地址“a b”有误：" + shape + "\n" + nothing + "请改正 --host 后再运行。");
        row(DescribeStartupError(
                {Kind::BadStoredHost, "a b", HostProblem::NotAHost, "/s/k.conf", {}}),
            "保存的论坛地址“a b”有误：" + shape + "\n" + nothing +
                "请用 --host 给出论坛地址，加 --remember 换掉保存的地址。",
            "设置文件：" + k + "\n[forum] host=a b");
        row(InWindow({Kind::BadStoredHost, "a b", HostProblem::NotAHost, "/s/k.conf", {}},
                     "xn--kfsr23j.example:80"),
            "保存的论坛地址“a b”有误：" + shape +
                "\n改正前使用 论坛.example。请在窗口上单击右键，选“论坛地址…”改正。",
            "设置文件：" + k + "\n[forum] host=a b");
        row(InWindow({Kind::UnreadableStoredCaFile, "/s/ca.pem", {}, "/s/k.conf", {}}, "h:1"),
            "无法读取保存的 CA 证书文件 " + ca +
                "：找不到这个文件，或没有权限读取它。\n改正前只用系统自带的证书。请把文件放回原处，"
                "或在窗口上单击右键，选“CA 证书文件…”另选文件或清除。",
            "设置文件：" + k + "\n[forum] caFile=/s/ca.pem");
        row(DescribeStartupError({Kind::CaFileWithoutCertificate, "key.pem", {}, {}, {}}),
            "CA 证书文件 key.pem 里没有证书。\n" + nothing + "请改正 --ca-file 后再运行。",
            "找的是 PEM 格式的证书：-----BEGIN CERTIFICATE----- 到 -----END CERTIFICATE----- "
            "之间的内容");
        row(DescribeStartupError({Kind::RememberAlone, {}, {}, {}, {}}),
            "--remember 只保存同时给出的 --host、--ca-file、--retries 或 --timeout，这次一个也没有"
            "给出。\n" +
                nothing + "请加上要保存的设置再运行，如 --host bbs.example.cn --remember。");
        row(DescribeStartupError({Kind::NotSaved, {}, {}, "/s/k.conf", Reason::NoAccess}),
            "设置没能保存到 " + k +
                "：没有写入这个文件的权限。\n没有开始导出。请确认可以写入这个文件和它所在的文件夹，"
                "再运行一次。",
            "QSettings: AccessError");
        row(InWindow({Kind::NotSaved, {}, {}, "/s/k.conf", Reason::BadFormat}, "h:1"),
            "设置没能保存到 " + k +
                "：这个文件的内容格式有误。\n新的设置这次照样使用，但下次打开时不会记得。请用文本编"
                "辑器"
                "（如记事本）打开它改正，或删掉它（保存过的设置会一并丢失），再在窗口上单击右键重新"
                "设置，并勾选“记住”。",
            "QSettings: FormatError");
        row(InWindow({Kind::BadStoredTimeout, "2", {}, "/s/k.conf", {}}, "h:1"),
            "保存的超时秒数“2”有误：应为 3 到 60 的整数。\n改正前每页最多等 3 "
            "秒。请在窗口上单击右键，"
            "选“超时…”改正。",
            "[forum] timeout=2");
        row(DescribeStartupError({Kind::BadFirstNumber, "0", {}, {}, {}}),
            "起始编号“0”有误：应为 1 到 9000000000000000000 的整数。\n没有开始导出。请改正 "
            "--number-from 后再运行。");
        row(DescribeSaved({"/s/k.conf", {"xn--kfsr23j.example", "/s/ca.pem", "2"}}),
            "已保存设置：论坛地址 论坛.example，CA 证书文件 " + ca +
                "，重试次数 2。以后每次运行都会使用，不必再给出。",
            "设置文件：" + k);
        row(DescribeSaved({"/s/k.conf", {"", ""}}),
            "已保存设置：论坛地址恢复为默认的 " + DefaultHost +
                "，不再使用另外的 CA 证书文件。以后每次运行都会使用，不必再给出。",
            "设置文件：" + k);
        row(DescribeNoDisplay(),
            "找不到图形界面，窗口打不开，没有导出。\n请在桌面环境中运行，或改用命令行程序 "
            "kestrune-cli 导出（kestrune-cli --help 列出它的选项）。",
            "没有设置 DISPLAY 或 WAYLAND_DISPLAY");
    }
    void messages()
    {
        QFETCH(QString, got);
        QFETCH(QString, gotDetail);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        QCOMPARE(got, text);
        QCOMPARE(gotDetail, detail);
        static const QRegularExpression allowed(
            QStringLiteral(R"(“[^”]*”|--[a-z-]+|\S*[./:\\]\S*|\w+=|CA 证书|kestrune-cli)"));
        QVERIFY2(
            !QString(text).remove(allowed).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
            qPrintable(text));
    }

    void posixQuoting_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << QStringList{"kestrune-cli", "--from", "21", "--host", "h:1"};
        QTest::newRow("blanks and quotes")
            << QStringList{"a b", "it's", "\"q\"", "", "  ", "tab\there"};
        QTest::newRow("shell syntax") << QStringList{"$HOME", "`id`", "a;b", "a|b", "*", "~", "!x"};
        QTest::newRow("chinese and newline") << QStringList{"河南 大学", "line\nbreak", "'"};
    }
    void posixQuoting()
    {
        QFETCH(QStringList, words);
#ifdef Q_OS_WIN
        QSKIP("no POSIX shell");
#endif
        QProcess shell;
        // printf repeats its format for every word the shell hands it.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("printf '%s\\0' ") + QuoteCommandLine(words, Shell::Posix)});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
        QStringList seen = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
        seen.removeLast();
        QCOMPARE(seen, words);
    }

    void windowsQuoting_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("quoted");
        const auto row = [](const char *name, const char *word, const char *quoted) {
            QTest::newRow(name) << QString::fromUtf8(word) << QString::fromUtf8(quoted);
        };
        row("plain", "C:\\Kestrune\\kestrune-cli.exe", "C:\\Kestrune\\kestrune-cli.exe");
        row("space", "C:\\Program Files\\k.exe", "\"C:\\Program Files\\k.exe\"");
        row("empty", "", "\"\"");
        row("quote", "a\"b", "\"a\\\"b\"");
        row("backslashes before a quote", "a\\\\\"b", "\"a\\\\\\\\\\\"b\"");
        row("trailing backslash", "C:\\my dir\\", "\"C:\\my dir\\\\\"");
        row("chinese", "河南", "\"河南\"");
    }
    void windowsQuoting()
    {
        QFETCH(QString, word);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteCommandLine({word}, Shell::Windows), quoted);
    }

    // Qt's words, in lines that fit and descriptions that line up; at 40
    // columns long names get lines of their own.
    void helpText_data()
    {
        QTest::addColumn<int>("columns");
        // Where descriptions start: "--delay <十分之一秒>" is 20 wide.
        QTest::addColumn<int>("descriptions");
        QTest::newRow("40") << 40 << 20;
        QTest::newRow("60") << 60 << 24;
        QTest::newRow("100") << 100 << 24;
    }
    void helpText()
    {
        QFETCH(int, columns);
        QFETCH(int, descriptions);
        QCommandLineParser parser;
        parser.addHelpOption();
        parser.addVersionOption();
        const ConnectionOptions connection;
        connection.AddTo(parser, QStringLiteral("把论坛的会员排名导出到当前文件夹的 jieguo.txt。"));
        QCommandLineOption hidden(QStringLiteral("hidden"), QStringLiteral("不列出。"));
        hidden.setFlags(QCommandLineOption::HiddenFromHelp);
        const QCommandLineOption delay(
            QStringLiteral("delay"),
            QStringLiteral("每页之间的停顿，单位为十分之一秒（即 100 毫秒），默认为 10；“0”表示"
                           "不停顿，一页接一页地下载，直到结束名次所在的那一页为止。"),
            QStringLiteral("十分之一秒"));
        parser.addOptions({hidden, delay});
        const QString text = HelpText(parser, connection.List() + QList{hidden, delay}, columns);

        const auto squeezed = [](QString words) {
            return words.remove(QRegularExpression("\\s"));
        };
        QCOMPARE(squeezed(text), squeezed(parser.helpText()));
        const QStringList lines = text.split(u'\n');
        const qsizetype options = lines.indexOf(QCommandLineParser::tr("Options:"));
        QVERIFY(options > 0);
        QSet<int> descriptionColumns;
        for (const QString &line : lines.sliced(1)) {
            QVERIFY2(DisplayColumns(line) <= columns, qPrintable(line));
            if (line.isEmpty())
                continue;
            QVERIFY2(!QStringLiteral("，。、：；）”").contains(line.trimmed().front()) &&
                         !QStringLiteral("（“").contains(line.back()),
                     qPrintable(line));
        }
        for (const QString &line : lines.sliced(options + 1)) {
            // A description follows an option's names after two spaces or more.
            const qsizetype gap = line.startsWith(u"  -") ? line.indexOf(u"  ", 2) : 0;
            if (gap >= 0)
                descriptionColumns
                    << DisplayColumns(line) - DisplayColumns(line.mid(gap).trimmed());
        }
        QCOMPARE(descriptionColumns, QSet{descriptions});
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
