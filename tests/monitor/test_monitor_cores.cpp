// The monitor's parts without the program: options, alarms, minute messages, the disk queue
// and the day files.
#include "monitor/alarms.h"
#include "monitor/day_files.h"
#include "monitor/journal.h"
#include "monitor/minute_stats.h"
#include "monitor/monitor_options.h"
#include "monitor/mqtt_link.h"
#include "monitor/spool.h"

#include "kirv/records/datafile.h"
#include "kirv/base/native_names.h"
#include "kirv/base/civil_time.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

using namespace kirv::monitor;

namespace {

// The times of the records of each part of a day, "part: time time ..." one line a part.
QStringList partTimes(const QString& dir, const QString& station, const QDate& day)
{
    QStringList parts;
    const DayFiles days(dir, station, 1);
    for (int part = 1; QFile::exists(days.dayPath(day, part)); ++part) {
        const auto content = kirv::readDataFile(days.dayPath(day, part));
        QStringList times;
        for (qsizetype i = 0; i < content.records.count(); ++i)
            times.append(content.records.record(i).time.mid(11));
        parts.append(QStringLiteral("%1: %2").arg(part).arg(times.join(' ')));
    }
    return parts;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestMonitorCores : public QObject
{
    Q_OBJECT
private slots:
    void alarmSpec_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed"); // name|level|seconds|leq, empty when refused
        QTest::newRow("level") << "loud:85:10" << "loud|85|10|0";
        QTest::newRow("leq, tenths") << "night_leq:55.5:900:leq" << "night_leq|55.5|900|1";
        QTest::newRow("a day") << "x:0:86400" << "x|0|86400|0";
        for (const char* bad : {"loud", "loud:85", ":85:10", "loud:85:0", "loud:85:86401", "loud:-1:10",
                                "loud:201:10", "loud:85:10:max", "loud:85:10:leq:x", "lo,ud:85:10",
                                "loud:8 5:10", "loud:85:1.5", "loud:nan:10", "loud:1e3:10", "loud:85:+10"})
            QTest::newRow(bad) << bad << "";
    }
    void alarmSpec()
    {
        QFETCH(QString, text);
        const auto spec = parseAlarmSpec(text);
        const QString parsed = spec ? QStringLiteral("%1|%2|%3|%4").arg(spec->name).arg(spec->level).arg(spec->seconds).arg(int(spec->leq))
                                    : QString();
        QTEST(parsed, "parsed");
    }

    void hostPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("host") << "broker.lan" << "broker.lan|0";
        QTest::newRow("host port") << "127.0.0.1:1884" << "127.0.0.1|1884";
        QTest::newRow("ipv6") << "[::1]:8883" << "::1|8883";
        for (const char* bad : {"", ":1883", "host:", "host:0", "host:65536", "host:x", "[::1", "[::1]x", "a b"})
            QTest::newRow(bad) << bad << "";
    }
    void hostPort()
    {
        QFETCH(QString, text);
        const auto hp = parseHostPort(text);
        QTEST(hp ? QStringLiteral("%1|%2").arg(hp->host).arg(hp->port) : QString(), "parsed");
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        const QStringList base{"--port", "/dev/ttyUSB0", "--dir", "/srv", "--station", "north-gate"};
        QTest::newRow("plain") << base << 0 << "";
        QTest::newRow("tls port") << base + QStringList{"--mqtt", "h", "--mqtt-tls", "/ca.pem"} << 0 << "";
        QTest::newRow("no station") << base.mid(0, 4) << 2 << "--station is needed.";
        QTest::newRow("station with /") << base.mid(0, 5) + QStringList{"a/b"} << 2 << "Station name a/b: use letters, digits, '.', '_' and '-'.";
        QTest::newRow("interval 0") << base + QStringList{"--interval", "0"} << 2 << "--interval wants whole seconds from 1 to 86400.";
        QTest::newRow("bad alarm") << base + QStringList{"--alarm", "x:85"} << 2 << "--alarm x:85: write NAME:LEVEL:SECONDS or NAME:LEVEL:SECONDS:leq.";
        QTest::newRow("user without mqtt") << base + QStringList{"--mqtt-user", "u"} << 2 << "--mqtt-user, --mqtt-password-file and --mqtt-tls need --mqtt.";
        const QStringList named{"--port", "/dev/ttyUSB0", "--station", "north-gate"};
        QTest::newRow("empty dir") << named + QStringList{"--dir", ""} << 2 << "--dir wants a folder.";
        QTest::newRow("empty port") << base.mid(2) + QStringList{"--port", ""} << 2 << "--port wants a device.";
        QTest::newRow("dir not utf-8") << named + QStringList{"--dir", kirv::nameFromNative("/srv/caf\xe9")} << 2
                                       << "--dir /srv/caf\uFFFD: the name is not UTF-8 text.";
        QTest::newRow("password without user") << base + QStringList{"--mqtt", "h", "--mqtt-password-file", "/p"} << 2
                                               << "--mqtt-password-file needs --mqtt-user.";
        QTest::newRow("alarm twice") << base + QStringList{"--alarm", "loud:85:10", "--alarm", "loud:90:5:leq"} << 2
                                     << "--alarm loud:90:5:leq: an alarm named loud is given already.";
        QTest::newRow("queue of none") << base + QStringList{"--mqtt", "h", "--mqtt-queue-max", "0"} << 2
                                       << "--mqtt-queue-max wants a whole number of messages from 1 to 999999.";
        QTest::newRow("queue without mqtt") << base + QStringList{"--mqtt-queue-max", "5"} << 2 << "--mqtt-queue-max needs --mqtt.";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const ParsedOptions parsed = parseMonitorOptions(QStringList{"kirv-monitor"} + arguments);
        QTEST(parsed.exitCode, "exitCode");
        QCOMPARE(parsed.message.section('\n', 0, 0), says);
        if (parsed.options && !parsed.options->mqtt.host.isEmpty())
            QCOMPARE(parsed.options->mqtt.port, 8883);
    }

    void caFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\nAAAA\n-----END CERTIFICATE-----\n") << true;
        QTest::newRow("garbage") << QByteArray("not a certificate\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("a key") << QByteArray("-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBg\n-----END PRIVATE KEY-----\n") << false;
        QTest::newRow("no base64") << QByteArray("-----BEGIN CERTIFICATE-----\n%%%%\n-----END CERTIFICATE-----\n") << false;
        QTest::newRow("no end") << QByteArray("-----BEGIN CERTIFICATE-----\nMIIBszCCAVmg\n") << false;
    }
    void caFile()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("ca.pem"), text));
        QTEST(holdsCertificates(dir.filePath("ca.pem")), "taken");
        QVERIFY(!holdsCertificates(dir.filePath("missing.pem")));
        QVERIFY(!holdsCertificates(dir.path()));
    }

    // Levels one a second (blank-separated), and the events that follow: "r3:85.0 c7:70.0"
    // (raised at second 3 with 85.0 dB, cleared at second 7).
    void alarmWatch_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("events");
        QTest::newRow("raised after 3 s, at the level") << "a:80:3" << "79 80 81 82 79 79 79" << "r3:82.0 c6:79.0";
        QTest::newRow("a dip restarts the run") << "a:80:3" << "85 85 79 85 85 85" << "r5:85.0";
        QTest::newRow("a peak does not clear") << "a:80:2" << "85 85 70 85 70 70" << "r1:85.0 c5:70.0";
        QTest::newRow("leq of the window") << "a:80:4:leq" << "85 85 85 85 70 70 70 70" << "r3:85.0 c6:79.3";
        QTest::newRow("leq waits for a full window") << "a:60:3:leq" << "90 90 90 90" << "r2:90.0";
    }
    void alarmWatch()
    {
        QFETCH(QString, spec);
        QFETCH(QString, levels);
        AlarmWatch watch(*parseAlarmSpec(spec));
        QStringList events;
        const QDateTime t0(QDate(2026, 6, 15), QTime(12, 0));
        const QStringList each = levels.split(' ');
        for (int i = 0; i < each.size(); ++i) {
            if (const auto e = watch.second(t0.addSecs(i), each[i].toDouble()))
                events.append(QStringLiteral("%1%2:%3").arg(e->raised ? 'r' : 'c').arg(i).arg(e->level, 0, 'f', 1));
        }
        QTEST(events.join(' '), "events");
    }

    void alarmLines()
    {
        const QDateTime t(QDate(2026, 12, 8), QTime(23, 59, 59), QTimeZone(-(5 * 3600 + 1800)));
        QCOMPARE(kirv::isoText(t), "2026-12-08T23:59:59-05:30");
        const AlarmEvent e{"loud", true, t, 85.04, 85.0};
        QCOMPARE(alarmCsvLine(e), "2026-12-08T23:59:59-05:30,85.0,loud,raised");
        QTemporaryDir dir;
        QCOMPARE(appendAlarmLine(dir.path(), "s", e), QString());
        QCOMPARE(appendAlarmLine(dir.path(), "s", AlarmEvent{"loud", false, t, 70, 85}), QString());
        QFile csv(dir.filePath("s-alarms-20261208.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), "time,level,alarm,event\r\n2026-12-08T23:59:59-05:30,85.0,loud,raised\r\n"
                                "2026-12-08T23:59:59-05:30,70.0,loud,cleared\r\n");
        QVERIFY(appendAlarmLine(dir.filePath("gone"), "s", e).startsWith("Cannot write "));
    }

    void minuteMessages()
    {
        MinuteStats stats;
        const QDateTime t(QDate(2026, 6, 15), QTime(10, 0, 58), QTimeZone(7200));
        const QStringList levels{"60.0", "70.0", "80.0", "65.0*"};
        QVERIFY(!stats.roll(t));
        for (int i = 0; i < levels.size(); ++i) {
            const QDateTime at = t.addSecs(i);
            if (const auto done = stats.roll(at))
                QCOMPARE(*done, R"({"l10":70,"l90":60,"leq":67.4,"lmax":70,"lmin":60,"minute":"2026-06-15T10:00:00+02:00","records":2})");
            stats.add(at, levels[i].chopped(levels[i].endsWith('*') ? 1 : 0).toDouble(), levels[i]);
        }
        // Marked readings count in Leq and the extremes, not in L10 and L90.
        QCOMPARE(*stats.roll(t.addSecs(62)),
                 R"({"l10":80,"l90":80,"leq":77.1,"lmax":80,"lmin":65,"minute":"2026-06-15T10:01:00+02:00","records":2})");
        QVERIFY(!stats.roll(t.addSecs(200)));
        QCOMPARE(levelMessage(t, 93.4, "93.4*"), R"({"level":93.4,"marked":true,"time":"2026-06-15T10:00:58+02:00"})");
    }

    // The clock steps back 5 s across a minute's start: no minute goes out twice or out of its
    // order, and no second counts twice.
    void minuteMessagesWhenTheClockGoesBack()
    {
        MinuteStats stats;
        const QDateTime t(QDate(2026, 6, 15), QTime(10, 0, 57), QTimeZone(7200));
        QStringList sent;
        const auto take = [&](const QDateTime& at, double level) {
            if (const auto done = stats.roll(at))
                sent.append(QJsonDocument::fromJson(*done).object().value("minute").toString()
                            + QLatin1Char('/') + QString::number(QJsonDocument::fromJson(*done).object().value("records").toInt()));
            stats.add(at, level, QString::number(level, 'f', 1));
        };
        for (int i = 0; i < 5; ++i) // 10:00:57 .. 10:01:01
            take(t.addSecs(i), 60);
        for (int i = -1; i < 8; ++i) // back to 10:00:56 .. 10:01:04
            take(t.addSecs(i), 90);
        take(t.addSecs(64), 60); // 10:02:01
        QCOMPARE(sent, QStringList({"2026-06-15T10:00:00+02:00/3", "2026-06-15T10:01:00+02:00/5"}));
    }

    void spoolKeepsTheNewest()
    {
        QTemporaryDir dir;
        Spool spool;
        QVERIFY(spool.open(dir.filePath("q"), 3).ok());
        for (const char* payload : {"1", "2", "3", "4", "5"})
            QVERIFY(spool.append("kirv/s/minute", payload).ok());
        QCOMPARE(spool.size(), 3);
        QCOMPARE(QDir(dir.filePath("q")).entryList({"*.msg"}).size(), 3);
        spool.remove(1); // acknowledged after it was dropped: nothing else goes
        QCOMPARE(spool.head()->payload, "3");
        Spool again;
        QVERIFY(again.open(dir.filePath("q"), 2).ok());
        QCOMPARE(again.droppedAtOpen(), 1);
        QCOMPARE(again.head()->payload, "4");
        QCOMPARE(QDir(dir.filePath("q")).entryList({"*.msg"}).size(), 2);
        // The folder removed under it (with the data folder): made again.
        QVERIFY(QDir(dir.filePath("q")).removeRecursively());
        QVERIFY(again.append("kirv/s/alarm", "6").ok());
        QVERIFY(QFile::exists(dir.filePath("q/000000000006.msg")));
    }

    // With the broker away the queue holds --mqtt-queue-max messages, the newest.
    void queueBoundWhileTheBrokerIsAway()
    {
        QTemporaryDir dir;
        MqttOptions options;
        options.host = "127.0.0.1";
        options.port = 1; // nothing listens there
        options.queueMax = 2;
        MqttLink link(options, "s");
        QCOMPARE(link.start(dir.filePath("q")), QString());
        for (const char* minute : {"1", "2", "3"})
            link.publishQueued("minute", minute);
        QCOMPARE(link.queued(), 2);
        QCOMPARE(QDir(dir.filePath("q")).entryList({"*.msg"}), QStringList({"000000000002.msg", "000000000003.msg"}));
        link.stop();
    }

    void spoolKeepsOrderAcrossRestarts()
    {
        QTemporaryDir dir;
        Spool spool;
        QVERIFY(spool.open(dir.filePath("q")).ok());
        for (const char* payload : {"1", "2", "3"})
            QVERIFY(spool.append("kirv/s/minute", payload).ok());
        spool.removeHead();
        Spool again;
        QVERIFY(again.open(dir.filePath("q")).ok());
        QFile::resize(dir.filePath("q/000000000002.msg"), 0); // torn by hand: set aside, not sent
        QVERIFY(again.append("kirv/s/alarm", "4").ok());
        QStringList seen;
        while (const auto m = again.head()) {
            seen.append(QString::fromUtf8(m->topic + ' ' + m->payload));
            again.removeHead();
        }
        QCOMPARE(seen, QStringList({"kirv/s/minute 3", "kirv/s/alarm 4"}));
        QVERIFY(QFile::exists(dir.filePath("q/000000000002.bad")));
    }

    void dayFilesSplitAtMidnight()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(".s")));
        QFile existing(dir.filePath("s-20261208.kirv")); // an earlier run's file of the day stays
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        auto days = std::make_unique<DayFiles>(dir.path(), "s", 1);
        const MeterSettingsText settings{"A", "FAST", "60-120"};
        const QDateTime t(QDate(2026, 12, 8), QTime(23, 59, 58));
        for (int i = 0; i < 4; ++i) {
            QVERIFY(days->second(t.addSecs(i), 70.0 + i, QString::number(70.0 + i, 'f', 1), settings).ok());
            QVERIFY(days->sample(t.addSecs(i), QString::number(70.0 + i, 'f', 1)).ok());
        }
        QVERIFY(days->finish(settings).ok());
        const auto first = kirv::readDataFile(dir.filePath("s-20261208-2.kirv"));
        QCOMPARE(first.headerLines, QStringList({"Real Time", "1", "A", "FAST", "60-120", "71.0", "2026/12/08 23:59:59", "73.5", "70.5"}));
        QCOMPARE(first.records.count(), 2);
        const auto second = kirv::readDataFile(dir.filePath("s-20261209.kirv"));
        QCOMPARE(second.records.record(0).number, "1");
        QCOMPARE(second.records.record(0).time, "2026/12/09 00:00:00");
        QCOMPARE(second.headerLine(kirv::RealTimeMaxLevelLine), "73.0");
        QVERIFY(!QFile::exists(dir.filePath(".s/Fake")));

        // A scratch file left by a crash goes into its own day's next free part.
        QVERIFY(days->second(t.addSecs(10), 80, "80.0", settings).ok());
        QVERIFY(days->sample(t.addSecs(10), "80.0").ok());
        days.reset(); // the crash: the system releases the scratch file's lock
        DayFiles next(dir.path(), "s", 1);
        QVERIFY(next.completeLeft({}).ok());
        const auto left = kirv::readDataFile(dir.filePath("s-20261209-2.kirv"));
        QCOMPARE(left.records.count(), 1);
        QCOMPARE(left.headerLines.mid(2, 5), QStringList({"?", "?", "?", "80.0", "2026/12/09 00:00:08"}));

        // Killed after the day file was written, before the scratch went: nothing twice.
        QVERIFY(QFile::copy(dir.filePath("s-20261209-2.kirv"), dir.filePath(".s/Fake")));
        QVERIFY(DayFiles(dir.path(), "s", 1).completeLeft({}).ok());
        QVERIFY(!QFile::exists(dir.filePath(".s/Fake")));
        QVERIFY(!QFile::exists(dir.filePath("s-20261209-3.kirv")));
    }

    // Offsets from the first second, one a second of the clock; each part's times go forward.
    void dayFilesPartWhereTheClockJumps_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<QStringList>("parts");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("5 s back") << QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0), berlin) << QList<int>{0, 1, 2, 3, 4, 0, 1, 2}
                                  << QStringList({"1: 10:00:00 10:00:01 10:00:02 10:00:03 10:00:04", "2: 10:00:00 10:00:01 10:00:02"});
        QTest::newRow("summer time ends") << QDateTime(QDate(2026, 10, 25), QTime(0, 59, 58), QTimeZone::utc()).toTimeZone(berlin)
                                          << QList<int>{0, 1, 2, 3}
                                          << QStringList({"1: 02:59:58 02:59:59", "2: 02:00:00 02:00:01"});
        QTest::newRow("summer time begins") << QDateTime(QDate(2026, 3, 29), QTime(1, 59, 58), berlin) << QList<int>{0, 1, 2, 3}
                                            << QStringList({"1: 01:59:58 01:59:59", "2: 03:00:00 03:00:01"});
        QTest::newRow("steady") << QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0), berlin) << QList<int>{0, 1, 2}
                                << QStringList({"1: 10:00:00 10:00:01 10:00:02"});
    }
    void dayFilesPartWhereTheClockJumps()
    {
        QFETCH(QDateTime, start);
        QFETCH(QList<int>, seconds);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(".s")));
        DayFiles days(dir.path(), "s", 1);
        const MeterSettingsText settings{"A", "FAST", "60-120"};
        for (const int second : seconds) {
            const QDateTime at = start.addSecs(second);
            QVERIFY(days.second(at, 70.0, "70.0", settings).ok());
            QVERIFY(days.sample(at, "70.0").ok());
        }
        QVERIFY(days.finish(settings).ok());
        QTEST(partTimes(dir.path(), "s", start.date()), "parts");
    }

    // The data folder removed while recording (a clean-up job): made again, and the day's file
    // has every record, those before the removal too; after midnight the next day records.
    void dayFilesSurviveTheFolderRemoved()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkpath(data + "/.s"));
        DayFiles days(data, "s", 1);
        const MeterSettingsText settings{"A", "FAST", "60-120"};
        const QDateTime t(QDate(2026, 12, 8), QTime(23, 59, 55));
        const auto record = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                if (!days.second(t.addSecs(i), 70.0 + i, QString::number(70.0 + i, 'f', 1), settings).ok()
                    || !days.sample(t.addSecs(i), QString::number(70.0 + i, 'f', 1)).ok())
                    return false;
            }
            return true;
        };
        QVERIFY(record(0, 2));
        QVERIFY(QDir(data).removeRecursively());
        QVERIFY(record(2, 5));
        QVERIFY(QFile::exists(data + "/.s/Fake"));
        QVERIFY(QDir(data).removeRecursively());
        QVERIFY(record(5, 7)); // the first day ends with the folder gone, the next one begins
        QVERIFY(QDir(data + "/.s").removeRecursively());
        QVERIFY(days.finish(settings).ok());
        QCOMPARE(partTimes(data, "s", t.date()), QStringList({"1: 23:59:55 23:59:56 23:59:57 23:59:58 23:59:59"}));
        QCOMPARE(kirv::readDataFile(data + "/s-20261208.kirv").headerLine(kirv::RealTimeMaxLevelLine), "74.0");
        QCOMPARE(partTimes(data, "s", t.date().addDays(1)), QStringList({"1: 00:00:00 00:00:01"}));
    }

    // At most two at once here, each killed after 0.3 s, none holding this program's sockets.
    void alarmCommandsAreBounded()
    {
        QTemporaryDir dir;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0); // as a broker connection is
        QVERIFY(socket >= 0);
        QStringList said;
        const QString fds = dir.filePath("fds");
        AlarmHooks hooks(QStringLiteral("ls -l /proc/$$/fd > %1.$KIRV_EVENT; sleep 30").arg(fds), "s",
                         [&](const QString& line) { said.append(line); }, 2, 300);
        const QDateTime t(QDate(2026, 6, 15), QTime(12, 0));
        hooks.run(AlarmEvent{"loud", true, t, 85, 80});
        hooks.run(AlarmEvent{"loud", false, t, 70, 80});
        hooks.run(AlarmEvent{"loud", true, t, 86, 80});
        QCOMPARE(hooks.running(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(hooks.running(), 0, 10000);
        QCOMPARE(said, QStringList({"alarm command for loud raised not run: 2 still run",
                                    "alarm command for loud raised killed: it ran longer than 0.3 s",
                                    "alarm command for loud cleared killed: it ran longer than 0.3 s"}));
        for (const char* event : {"raised", "cleared"}) {
            QFile listing(fds + '.' + event);
            QVERIFY(listing.open(QIODevice::ReadOnly));
            const QByteArray text = listing.readAll();
            QVERIFY2(!text.isEmpty() && !text.contains("socket:"), text.constData());
        }
        ::close(socket);
    }
};

QTEST_GUILESS_MAIN(TestMonitorCores)
#include "test_monitor_cores.moc"
