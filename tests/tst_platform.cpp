// The small platform pieces the windows stand on.

#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/SerialControl.h"
#include "platform/ShortText.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "support/Pty.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opening with WriteOnly creates the file or empties an existing one, and without the Text flag
// line breaks such as CR LF go out unchanged. A short write counts as failure. The QFile closes on
// return, so the caller can read the file back at once.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A settings store in a folder of its own.
struct StoreInFolder {
    // Must stay declared before store: members are built in this order, and the store is given the
    // folder's path. In reverse order the store goes first and the folder, with the files in it,
    // is removed after it.
    QTemporaryDir folder;
    platform::IniUserSettings store{folder.path()};
    // Asks the store for the path, so a test that writes the file by hand touches the same file
    // that the store reads.
    QString file() const { return store.filePath("Quorrel"); }
};
}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this static function before it builds the QApplication. After that the
    // application has its event dispatcher and a choice would come too late.
    static void initMain() { platform::chooseEventDispatcher(); }  // as the program runs

private slots:
    void colorsAreBlueGreenRed()
    {
        // The low byte is red and the high one blue: 0x0080FF splits into blue 0x00, green 0x80 =
        // 128 and red 0xFF = 255. The second value fills the low byte alone, so a swapped order
        // would show as blue.
        QCOMPARE(platform::bgr(0x0080FF), QColor(255, 128, 0));
        QCOMPARE(platform::bgr(0x000080), QColor(128, 0, 0));
    }

    void negativeSizesAreRefused()
    {
        QWidget widget;
        // Fifteen twips make a pixel here: 150, 300, 1500 and 450 become 10, 20, 100 and 30.
        QVERIFY(platform::setTwipsGeometry(&widget, 150, 300, 1500, 450));
        QCOMPARE(widget.geometry(), QRect(10, 20, 100, 30));
        QVERIFY(!platform::setTwipsWidth(&widget, -15));
        // One twip is less than a pixel, so the refusal has to come from the sign of the twips and
        // not from a converted pixel height.
        QVERIFY(!platform::setTwipsHeight(&widget, -1));
        QVERIFY(!platform::setTwipsGeometry(&widget, 0, 0, -1, 10));
        // A refused call moves nothing either: the last one carried the valid position 0, 0, yet
        // the widget still stands at 10, 20.
        QCOMPARE(widget.geometry(), QRect(10, 20, 100, 30));
        // Zero is the smallest size accepted, so the limit lies between 0 and -1.
        QVERIFY(platform::setTwipsWidth(&widget, 0));
        QCOMPARE(widget.width(), 0);
    }

    void intervalZeroStopsATimer_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::newRow("precise") << false;
        QTest::newRow("exact") << true;
    }
    void intervalZeroStopsATimer()
    {
        QFETCH(bool, exact);
        QObject owner;
        QTimer* timer = exact ? platform::makeExactTimer(&owner, 1) : platform::makeTimer(&owner, 1);
        // A timer made with a non-zero interval is already running; there is no start() call here.
        QVERIFY(timer->isActive());
        // QTimer is coarse by default and may then be 5 percent off, which would be 250 ms on the
        // 5000 ms set below.
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        // Zero means stopped here. A plain QTimer with interval 0 would instead fire on each pass
        // of the event loop.
        platform::setTimerInterval(timer, 0);
        QVERIFY(!timer->isActive());
        QCOMPARE(platform::timerInterval(timer), 0);
        platform::setTimerInterval(timer, 5000);
        QCOMPARE(platform::timerInterval(timer), 5000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);  // long periods too
    }

    void exactTimerTicksAtEachPeriodItIsGiven()
    {
        QObject owner;
        // Interval 0 makes the timer without starting it, so the spy is connected before the first
        // tick can come.
        QTimer* timer = platform::makeExactTimer(&owner, 0);
        QSignalSpy ticks(timer, &QTimer::timeout);
        // The periods go up and down, and the timer is not stopped between them, so a new period
        // has to take hold on a timer that is already beating.
        for (const int period : {20, 30, 1, 25}) {
            platform::setTimerInterval(timer, period);
            QCOMPARE(platform::timerInterval(timer), period);
            // Counted after the change of period, so the three further ticks belong to the new
            // one. If a second passes without a tick, wait() returns false and the test fails.
            const qsizetype before = ticks.count();
            while (ticks.count() < before + 3)
                QVERIFY(ticks.wait(1000));
        }
        platform::setTimerInterval(timer, 0);
        const qsizetype stopped = ticks.count();
        // A hundred milliseconds are four of the last 25 ms periods, long enough for a beat that
        // was not stopped to show.
        QTest::qWait(100);
        QCOMPARE(ticks.count(), stopped);
    }

    void anExactTimerHasTheEventLoopWatchItsBeatOnlyWhileItBeats()
    {
        // Its beat wakes the event loop for each tick from 20 ms periods up.
        // Stopped, or at a shorter period, the beat's descriptor is out of the
        // event loop's poll set; started again, it is back in it at once.
        QObject owner;
        QTimer* timer = platform::makeExactTimer(&owner, 0);
        // The beat's notifier is looked up as a child of the timer. There must be exactly one, and
        // it must be enabled, since a disabled QSocketNotifier is not polled.
        const auto watched = [timer] {
            const QList<QSocketNotifier*> notifiers = timer->findChildren<QSocketNotifier*>();
            return notifiers.size() == 1 && notifiers.front()->isEnabled();
        };
        QVERIFY(!watched());
        // Each step turns the watching the other way from the step before, so an update that is
        // left out fails at once. The periods 20 and 1 stand on the two sides of the limit.
        const struct {
            int period;
            bool beats;
        } steps[] = {{100, true}, {0, false}, {20, true}, {1, false}, {500, true}};
        for (const auto& step : steps) {
            platform::setTimerInterval(timer, step.period);
            QCOMPARE(watched(), step.beats);
        }
    }

    void aGatheringYieldTakesADevicesBytesAfterTheNextTick_data()
    {
        QTest::addColumn<bool>("gathering");
        QTest::addColumn<bool>("exact");  // the tick is an exact timer's, and overdue
        QTest::addColumn<QStringList>("order");
        QTest::newRow("any event") << false << false << QStringList{"bytes"};
        QTest::newRow("gathering") << true << false << QStringList{"tick", "bytes"};
        // Same yield as in the row above, but the order is reversed: the overdue exact tick does
        // not hold the bytes back.
        QTest::newRow("gathering, an exact tick due") << true << true << QStringList{"bytes", "tick"};
    }
    void aGatheringYieldTakesADevicesBytesAfterTheNextTick()
    {
        // Bytes wait at a descriptor when the yield starts, and a timer is
        // due in a millisecond: one yield handles the bytes at once, or, when
        // it gathers, the tick first and then the bytes, still in that yield.
        // An exact timer's tick is not waited for: it comes as it is due.
        QFETCH(bool, gathering);
        QFETCH(bool, exact);
        QFETCH(QStringList, order);
        // A socket pair plays the device: the test writes to fds[1], and the notifier watches
        // fds[0].
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        QStringList happened;
        QSocketNotifier device(fds[0], QSocketNotifier::Read);
        connect(&device, &QSocketNotifier::activated, &device, [&] {
            char byte = 0;
            // Taking the byte out makes the descriptor unready again. Left in place, it would
            // activate the notifier once more and add a second "bytes" to the list.
            QCOMPARE(::read(fds[0], &byte, 1), ssize_t(1));
            happened << "bytes";
        });
        QObject owner;
        // Made stopped, so that the single-shot mode and the connection are in place before the
        // interval starts it.
        QTimer* tick = exact ? platform::makeExactTimer(&owner, 0) : platform::makeTimer(&owner, 0);
        tick->setSingleShot(true);
        connect(tick, &QTimer::timeout, tick, [&] { happened << "tick"; });
        QCOMPARE(::write(fds[1], "x", 1), ssize_t(1));
        // Started after the byte was written, so the bytes are already waiting while the tick is
        // still to come.
        platform::setTimerInterval(tick, exact ? 20 : 1);
        // Sleeping 30 ms outlasts the 20 ms period without running the event loop, so the tick is
        // overdue but undelivered when the yield starts.
        if (exact)
            QThread::msleep(30);
        platform::yieldToEventLoop(gathering ? platform::Wait::GatheringInput : platform::Wait::ForAnyEvent);
        // Compared after a single yield. In the "any event" row the list must hold the bytes
        // alone, because that yield may not stay for the tick a millisecond later.
        QCOMPARE(happened, order);
        ::close(fds[0]);
        ::close(fds[1]);
    }

    void anExactTickIsDueWithinItsPeriod()
    {
        // A gathering yield does not wait past it.
        QObject owner;
        // The question names no timer, so it concerns whatever exact timers are running. It relies
        // on earlier tests having destroyed theirs, which their local owners do when they go out
        // of scope.
        QVERIFY(!platform::exactTickDueWithin(1000));
        QTimer* precise = platform::makeTimer(&owner, 50);
        QVERIFY(!platform::exactTickDueWithin(1000));  // woken by the event loop alone
        QTimer* exact = platform::makeExactTimer(&owner, 500);
        // The limits 2 and 600 lie on the two sides of the 500 ms period that has just begun, so
        // the answer must follow the time left and not merely the timer's existence.
        QVERIFY(!platform::exactTickDueWithin(2));
        QVERIFY(platform::exactTickDueWithin(600));
        platform::setTimerInterval(exact, 0);
        QVERIFY(!platform::exactTickDueWithin(600));
        Q_UNUSED(precise);
    }

    void settingTheSameTextStillCountsAsAChange()
    {
        platform::LineTextBox box;
        QSignalSpy changes(&box, &platform::LineTextBox::changed);
        box.setTextChanging("\\BIGMODE");
        // The box already holds this text, yet the signal must come a second time.
        box.setTextChanging("\\BIGMODE");
        QCOMPARE(changes.count(), 2);
    }

    void aDoubleClickIsOneClick()
    {
        platform::ClickLabel label("开始");
        label.resize(60, 20);
        QSignalSpy clicks(&label, &platform::ClickLabel::clicked);
        // What the window system delivers: press, release, press, double-click, release.
        const QPoint middle = label.rect().center();
        QTest::mouseClick(&label, Qt::LeftButton, {}, middle);
        // This press begins the second click. Its double-click event is built by hand below, and
        // the release after that completes the sequence.
        QTest::mousePress(&label, Qt::LeftButton, {}, middle);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(middle), label.mapToGlobal(QPointF(middle)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &doubleClick);
        QTest::mouseRelease(&label, Qt::LeftButton, {}, middle);
        // Two press and release pairs have ended over the label by now, but a single clicked
        // signal may have come out of them.
        QCOMPARE(clicks.count(), 1);
        // Waits out the double-click interval with 50 ms to spare, so the next click counts as a
        // new one and not as part of the last pair.
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
    }

    void appendKeepsTheBytesExactly()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("log.txt");
        // The lengths are given because the second piece starts with a NUL, where a plain C string
        // would end. The file must then hold 4 + 2 = 6 bytes, with the CR LF untouched.
        QVERIFY(platform::appendToFile(path, QByteArray("\xc4\xe3\r\n", 4)));
        QVERIFY(platform::appendToFile(path, QByteArray("\0\xff", 2)));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("\xc4\xe3\r\n\0\xff", 6));
        // Appending creates a missing file, as the first call above did, but not a missing folder.
        QVERIFY(!platform::appendToFile(folder.filePath("missing/log.txt"), "x"));
        QVERIFY(!platform::appendToFile(QString(), "x"));
    }

    void storeReadsHandEditedListsAsOneText()
    {
        QTemporaryDir folder;
        platform::IniUserSettings store(folder.path());
        QFile ini(store.filePath("Quorrel"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // QSettings takes unquoted commas as a list of four items. The store has to hand back the
        // line's text as one string.
        ini.write("[Properties]\nSettings=9600,n,8,1\n");
        ini.close();
        QCOMPARE(store.get("Quorrel", "Properties", "Settings", "default"), QString("9600,n,8,1"));
        QCOMPARE(store.get("Quorrel", "Properties", "CommPort", "1"), QString("1"));
        QVERIFY(store.save("Quorrel", "Properties", "Settings", "19200,e,7,1"));
        // Read through the same store object as before the save, so a value remembered from the
        // first get would show up here.
        QCOMPARE(store.get("Quorrel", "Properties", "Settings", "default"), QString("19200,e,7,1"));
    }

    // --- the settings file -----------------------------------------------

    // Values as QSettings wrote them read back the same, and values this
    // store writes read back the same in QSettings.
    void storeAndQSettingsReadEachOther_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("commas") << "9600,n,8,1";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks around") << "  9600  ";
        QTest::newRow("non-ASCII") << "中文½";
        // One character that takes two QChars, a surrogate pair, which must not be split or lost
        // on the way through the file.
        QTest::newRow("beyond 16 bits") << "😀";
        // QSettings marks typed values with a leading @, so ordinary text that starts with one has
        // to be escaped to come back as text.
        QTest::newRow("at sign first") << "@ByteArray(x)";
        // The text holds a backslash followed by x41 as plain characters; they must not come back
        // as the letter A.
        QTest::newRow("quote and backslash") << "a\"b\\c\\x41";
        QTest::newRow("control characters") << "tab\tline\nreturn\r\x01end";
        // A digit right after an escape could be read as part of it. The text is joined from
        // pieces because a QString made from a C string ends at the first NUL.
        QTest::newRow("NUL before a digit") << QString("a") + QChar(0) + "1f";
        QTest::newRow("comment and equals") << "a;b=c #d";
    }
    void storeAndQSettingsReadEachOther()
    {
        QFETCH(QString, text);
        QTemporaryDir written;
        {
            // The inner block destroys this QSettings, which writes its value to the file before
            // the store reads it.
            QSettings ini(QDir(written.path()).filePath("Quorrel.ini"), QSettings::IniFormat);
            ini.setValue("Properties/Settings", text);
        }
        // With "<absent>" as the default, an empty stored value can be told from a missing one.
        QCOMPARE(platform::IniUserSettings(written.path()).get("Quorrel", "Properties", "Settings", "<absent>"), text);

        QTemporaryDir ours;
        platform::IniUserSettings store(ours.path());
        QVERIFY(store.save("Quorrel", "Properties", "Settings", text));
        QSettings ini(store.filePath("Quorrel"), QSettings::IniFormat);
        QCOMPARE(ini.value("Properties/Settings").toString(), text);
        QCOMPARE(ini.status(), QSettings::NoError);
    }

    // Lines written by hand or by older versions; QSettings, which wrote and
    // read the file before, reads each the same way.
    void storeReadsHandWrittenLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("settings");
        const QString absent = "<absent>";
        QTest::newRow("unquoted list") << QByteArray("[Properties]\nSettings=9600,n,8,1\n") << "9600,n,8,1";
        QTest::newRow("list with blanks") << QByteArray("[Properties]\nSettings = 9600 , n,\t8, 1 \n") << "9600,n,8,1";
        QTest::newRow("quoted") << QByteArray("[Properties]\nSettings=\"9600,n,8,1\"\n") << "9600,n,8,1";
        QTest::newRow("quote inside") << QByteArray("[Properties]\nSettings=\"say \\\"hi\\\", ok\" \n")
                                      << "say \"hi\", ok";
        QTest::newRow("comment after") << QByteArray("[Properties]\nSettings=9600,n,8,1 ; by hand\n") << "9600,n,8,1";
        QTest::newRow("comment lines") << QByteArray("; top\n[Properties]\n;Settings=x\n  ; Settings=y\nSettings=z\n")
                                       << "z";
        // The last two escapes are the halves of a surrogate pair and have to be joined into one
        // character.
        QTest::newRow("escapes of older files")
            << QByteArray("[Properties]\nSettings=\\x4e2d\\x6587 \\xd83d\\xde00\n") << "中文 😀";
        QTest::newRow("continued line") << QByteArray("[Properties]\nSettings=9600,n,\\\n8,1\n") << "9600,n,8,1";
        QTest::newRow("CR LF") << QByteArray("[Properties]\r\nSettings=9600,n,8,1\r\nCommPort=2\r\n") << "9600,n,8,1";
        QTest::newRow("continued, CR LF")
            << QByteArray("[Properties]\r\nSettings=9600,n,\\\r\n8,1\r\n") << "9600,n,8,1";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Properties]\nSettings=x\n") << "x";
        // The two [Properties] sections count as one, and later entries win: a, then c, then d.
        QTest::newRow("last entry counts") << QByteArray(
                                                  "[Properties]\nSettings=a\n[Ports]\nCom1=b\n"
                                                  "[Properties]\nSettings=c\nSettings=d\n")
                                           << "d";
        QTest::newRow("key case") << QByteArray("[Properties]\nsettings=x\n") << absent;
        QTest::newRow("section case") << QByteArray("[properties]\nSettings=x\n") << absent;
        QTest::newRow("before any section") << QByteArray("Settings=x\n") << absent;
        // The line is read as an entry whose key starts with the hash, so Settings itself is still
        // missing.
        QTest::newRow("hash is no comment") << QByteArray("[Properties]\n#Settings=x\n") << absent;
        QTest::newRow("as a path in General") << QByteArray("[General]\nProperties\\Settings=x\n") << absent;
        QTest::newRow("section with comment") << QByteArray("[Properties] ; mine\nSettings=x\n") << "x";
    }
    void storeReadsHandWrittenLines()
    {
        QFETCH(QByteArray, file);
        StoreInFolder folder;
        QVERIFY(writeFile(folder.file(), file));

        const QVariant theirs = QSettings(folder.file(), QSettings::IniFormat).value("Properties/Settings");
        // QSettings gives an invalid value for a missing key and a list for unquoted commas.
        // Joining the list with commas makes it comparable to the store's text: "9600 , n" becomes
        // "9600,n".
        const QString theirText = !theirs.isValid()                           ? QString("<absent>")
                                  : theirs.typeId() == QMetaType::QStringList ? theirs.toStringList().join(',')
                                                                              : theirs.toString();
        // QSettings is held to the same column as the store, so a wrong expectation in the table
        // fails here before the store is tested.
        QTEST(theirText, "settings");
        QTEST(folder.store.get("Quorrel", "Properties", "Settings", "<absent>"), "settings");
    }

    // Storing changes the keys it stores and nothing else, byte for byte.
    void saveChangesOnlyItsKeys_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Awkward content that a save must carry over: a lone 0xE9 byte that is not valid UTF-8, a
        // trailing comment, blanks around the equals sign, and a line that is no entry.
        const QByteArray kept =
            "; the terminal's settings\n"
            "# kept by hand\n"
            "[Ports]\n"
            "Com1=/dev/caf\xe9\n"
            "Com2 = /dev/ttyUSB0   ; the adapter\n"
            "a line without equals\n"
            "\n";
        const QByteArray links = "\n[Links]\nHomePage=https://example.com/\n";
        // The values change where they stand, keeping the blanks and the comment around them.
        // Handshaking, which is missing, goes after the section's last entry and before the blank
        // line.
        QTest::newRow("keys in place, one added")
            << kept + "[Properties]\nSettings = 9600,n,8,1 ; picked\nEcho=1\nCommPort=1\n" + links
            << kept + "[Properties]\nSettings = \"19200,n,8,1\" ; picked\nEcho=1\nCommPort=2\nHandshaking=1\n" + links;
        // This section has no Settings entry, so both Settings and Handshaking are added, in the
        // order they are passed to the save. The new lines must end in CR LF like the rest of the
        // file.
        QByteArray crlfBefore = kept + "[Properties]\nCommPort=1\n" + links;
        QByteArray crlfAfter = kept + "[Properties]\nCommPort=2\nSettings=\"19200,n,8,1\"\nHandshaking=1\n" + links;
        QTest::newRow("CR LF") << crlfBefore.replace("\n", "\r\n") << crlfAfter.replace("\n", "\r\n");
        // The last line first gets the line break it lacks, then a blank line sets off the new
        // section.
        QTest::newRow("section added, no last line break")
            << QByteArray("[Ports]\nCom1=/dev/caf\xe9")
            << QByteArray(
                   "[Ports]\nCom1=/dev/caf\xe9\n"
                   "\n[Properties]\nSettings=\"19200,n,8,1\"\nCommPort=2\nHandshaking=1\n");
        QTest::newRow("no file yet") << QByteArray()
                                     << QByteArray(
                                            "[Properties]\nSettings=\"19200,n,8,1\"\nCommPort=2\nHandshaking=1\n");
        // The continued entry is replaced with both of its lines. CommPort stands twice, and the
        // later one, which counts when reading, is changed while the first keeps its 1. The
        // missing final line break stays missing.
        QTest::newRow("continued and twice")
            << QByteArray(
                   "[Properties]\nSettings=9600,n,\\\n8,1\nCommPort=1\n[Ports]\nCom1=x\n"
                   "[Properties]\nCommPort=3\nHandshaking=0")
            << QByteArray(
                   "[Properties]\nSettings=\"19200,n,8,1\"\nCommPort=1\n[Ports]\nCom1=x\n"
                   "[Properties]\nCommPort=2\nHandshaking=1");
    }
    void saveChangesOnlyItsKeys()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        StoreInFolder folder;
        QFile ini(folder.file());
        // An empty "before" means that there is no file at all, not an empty one.
        if (!before.isEmpty()) {
            QVERIFY(writeFile(ini.fileName(), before));
            QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        // A mask of 077 would give a newly made file mode 0600, so finding 0640 below shows that
        // the mode was carried over. The old mask is put back before the first check, because a
        // failed QVERIFY returns at once and would leave it to later tests.
        const mode_t umask = ::umask(077);  // a file that existed keeps its mode all the same
        const bool saved = bool(folder.store.saveValues(
            "Quorrel", "Properties", {{"Settings", "19200,n,8,1"}, {"CommPort", "2"}, {"Handshaking", "1"}}));
        ::umask(umask);
        QVERIFY(saved);

        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), after);
        ini.close();
        // Hidden files are listed too, so a temporary or lock file left behind by the save would
        // show.
        QCOMPARE(QDir(folder.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorrel.ini"});
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(ini.fileName()).constData(), &info), 0);
        if (!before.isEmpty())
            QCOMPARE(info.st_mode & 07777, 0640u);
        QSettings theirs(ini.fileName(), QSettings::IniFormat);
        // The quotes matter to this check: unquoted, QSettings would read a list of four items,
        // whose toString() is empty.
        QCOMPARE(theirs.value("Properties/Settings").toString(), QString("19200,n,8,1"));
        QCOMPARE(theirs.value("Properties/CommPort").toString(), QString("2"));
        QCOMPARE(theirs.value("Properties/Handshaking").toString(), QString("1"));
    }

    // Where a quote is left open, the lines after it belong to that value:
    // storing in place would remove them, or hide the stored line in it.
    void saveRefusesToSwallowLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Settings' open quote runs on over [Ports] and Com1, so replacing the whole entry would
        // delete them.
        QTest::newRow("in the stored entry") << QByteArray("[Properties]\nSettings=\"9600\n[Ports]\nCom1=/dev/x\n");
        // A Settings line added at the end would become part of Echo's open value.
        QTest::newRow("before the new line") << QByteArray("[Properties]\nEcho=\"on\n");
        // The backslash joins the next line to Echo, so an added Settings line would disappear
        // into it. The same message is expected as for an open quote.
        QTest::newRow("closing backslash") << QByteArray("[Properties]\nEcho=on\\");
    }
    void saveRefusesToSwallowLines()
    {
        QFETCH(QByteArray, file);
        StoreInFolder folder;
        QVERIFY(writeFile(folder.file(), file));

        const platform::SaveResult saved = folder.store.save("Quorrel", "Properties", "Settings", "19200,n,8,1");
        QVERIFY(!saved);
        QVERIFY2(saved.failure.startsWith("Cannot store the settings in " + folder.file() + ": A quote left open"),
                 qPrintable(saved.failure));
        QFile ini(folder.file());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), file);
    }

    void saveThroughALinkChangesTheFileItNames()
    {
        StoreInFolder folder;
        const QString target = folder.folder.filePath("elsewhere.ini");
        QVERIFY(writeFile(target, "[Properties]\nCommPort=1\n"));
        // The link takes the place of the settings file, so the store reaches the target through
        // its usual path.
        QVERIFY(QFile::link(target, folder.file()));

        QVERIFY(folder.store.save("Quorrel", "Properties", "CommPort", "2"));
        // Putting a new file in the link's place would leave the target with its old value.
        QVERIFY(QFileInfo(folder.file()).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Properties]\nCommPort=2\n"));
    }

    // A [Ports] path is bytes; one that is not UTF-8 still names its device.
    void aPortPathThatIsNotUtf8ReachesItsDevice()
    {
        testing::TestServices services;
        testing::Pty device;
        QVERIFY(device.isValid());
        // The lone 0xE9 byte is not valid UTF-8. The link is made with ::symlink on raw bytes, so
        // the name does not pass through a QString that could not hold it.
        const QByteArray path = QFile::encodeName(services.configFolder()) + "/caf\xe9";
        QVERIFY(::symlink(QFile::encodeName(device.slavePath()).constData(), path.constData()) == 0);
        QVERIFY(writeFile(services.settingsFilePath(), "[Ports]\nCom1=" + path + "\n"));
        QCOMPARE(services.settings().getBytes("Quorrel", "Ports", "Com1"), std::optional<QByteArray>(path));

        platform::SerialControl port;
        port.setSettings("9600,n,8,1");
        // No port number is set, so this uses the port object's initial one, which has to be 1 for
        // the Com1 entry to apply.
        port.setPortOpen(true);
        QVERIFY(device.write("in"));
        QSignalSpy arrived(&port, &platform::SerialControl::dataArrived);
        // QTRY runs the event loop while it waits, so bytes that arrive in pieces can add up to
        // both.
        QTRY_VERIFY_WITH_TIMEOUT(port.InBufferCount() >= 2, 3000);
        QCOMPARE(port.Input(), QString("in"));
        port.setOutput("out");
        QCOMPARE(device.read(3, 3000), QByteArray("out"));
    }

    void longTextsAreShortened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString sixty(60, QLatin1Char('x'));
        QTest::newRow("short") << "9600,n,8,1"
                               << "9600,n,8,1";
        QTest::newRow("60 characters") << sixty << sixty;
        // Sixty characters is the limit: one more and the first 60 stay, followed by the full
        // count.
        QTest::newRow("61 characters") << sixty + "y" << sixty + "… (61 characters in all)";
        QTest::newRow("1 MB") << QString(1 << 20, QLatin1Char('x')) << sixty + "… (1048576 characters in all)";
        // Each of these characters takes two QChars. The text has 122 of them, the 60 characters
        // kept take 120, and the count still says 61.
        const QString smiles = QString("😀").repeated(61);
        QTest::newRow("pairs stay whole") << smiles << smiles.left(120) + "… (61 characters in all)";
    }
    void longTextsAreShortened()
    {
        QFETCH(QString, text);
        QTEST(platform::shortened(text), "shown");
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
