// The daily log without a window: bytes held while the file cannot be
// written and written first once it can, the hold's budget, what the user is
// told; and the file layer beneath it, which opens only regular files and
// never blocks.

#include "platform/Files.h"
#include "platform/Notices.h"
#include "support/FifoWatchdog.h"
#include "support/SmallFilesystem.h"
#include "terminal/DailyLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::AppendResult;
using terminal::DailyLog;

namespace {

const QString kPath = QStringLiteral("/logs/2027111.txt");

// A file that takes bytes only as far as its disk has room, or refuses to
// open at all.
struct FakeFile {
    QByteArray bytes;
    qsizetype room = std::numeric_limits<qsizetype>::max();
    QString refusal;  // the reason an open fails with; empty: it opens
    int opens = 0;

    AppendResult append(std::span<const QByteArrayView> pieces)
    {
        ++opens;
        if (!refusal.isEmpty())
            return {0, refusal};
        AppendResult result;
        for (const QByteArrayView piece : pieces) {
            const qsizetype fits = std::min(piece.size(), room - bytes.size());
            bytes += piece.first(fits);
            result.written += fits;
            if (fits < piece.size()) {
                result.failure = QStringLiteral("No space left on device");
                break;
            }
        }
        return result;
    }
};

struct Logged {
    FakeFile file;
    QStringList told;
    DailyLog log;

    explicit Logged(qsizetype budget = DailyLog::kHoldBudget)
        : log([this](const QString& text) { told << text; },
              [this](const QString&, std::span<const QByteArrayView> pieces) { return file.append(pieces); }, budget)
    {}
};

QByteArray numbered(int n, qsizetype size)
{
    QByteArray line = QByteArray::number(n).rightJustified(6, '0') + ' ';
    return (line + QByteArray(size, char('a' + n % 26))).left(size);
}

}  // namespace

class DailyLogTest : public QObject {
    Q_OBJECT
private slots:
    // Each row: chunks while the file fails, then the fault goes and one more
    // chunk comes. Every byte ends in the file in order; the user is told once
    // each way.
    void heldBytesGoFirstOnceTheFileCanBeWritten_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qsizetype>("room");
        QTest::addColumn<int>("chunks");
        QTest::addColumn<qsizetype>("chunkSize");
        QTest::newRow("file cannot be opened") << "No such file or directory" << qsizetype(-1) << 3 << qsizetype(10);
        QTest::newRow("disk full in the middle of a chunk") << "" << qsizetype(25) << 4 << qsizetype(10);
        QTest::newRow("disk full before the first byte") << "" << qsizetype(0) << 3 << qsizetype(10);
        QTest::newRow("a trickle of two-byte chunks") << "Is a directory" << qsizetype(-1) << 5000 << qsizetype(2);
        QTest::newRow("chunks larger than the hold's pieces")
            << "Is a directory" << qsizetype(-1) << 3 << qsizetype(3 * 1024 * 1024);
    }
    void heldBytesGoFirstOnceTheFileCanBeWritten()
    {
        QFETCH(QString, refusal);
        QFETCH(qsizetype, room);
        QFETCH(int, chunks);
        QFETCH(qsizetype, chunkSize);
        Logged logged;
        logged.file.refusal = refusal;
        if (room >= 0)
            logged.file.room = room;
        QByteArray sent;
        for (int i = 0; i < chunks; ++i) {
            const QByteArray chunk = numbered(i, chunkSize);
            sent += chunk;
            logged.log.append(kPath, chunk);
        }
        QCOMPARE(logged.log.heldBytes(), sent.size() - logged.file.bytes.size());
        QCOMPARE(logged.file.bytes, sent.left(logged.file.bytes.size()));
        QCOMPARE(logged.told.size(), 1);
        const QString reason = refusal.isEmpty() ? QStringLiteral("No space left on device") : refusal;
        QVERIFY2(logged.told[0].contains(kPath) && logged.told[0].contains(reason), qPrintable(logged.told[0]));

        logged.file.refusal.clear();
        logged.file.room = std::numeric_limits<qsizetype>::max();
        const QByteArray last = numbered(chunks, chunkSize);
        sent += last;
        logged.log.append(kPath, last);
        QCOMPARE(logged.file.bytes.size(), sent.size());
        QVERIFY(logged.file.bytes == sent);
        QCOMPARE(logged.log.heldBytes(), qsizetype(0));
        QCOMPARE(logged.told.size(), 2);
        QVERIFY2(logged.told[1].contains(kPath) && logged.told[1].contains("can be written again") &&
                     logged.told[1].contains("everything received meanwhile is in it"),
                 qPrintable(logged.told[1]));
    }

    // A later fault is a new outage, told again; a chunk that fails while
    // bytes are held tries the file again, held bytes first.
    void everyOutageIsToldOnceEachWay()
    {
        Logged logged;
        logged.log.append(kPath, "ok1 ");
        logged.file.refusal = "Read-only file system";
        logged.log.append(kPath, "held1 ");
        logged.log.append(kPath, "held2 ");
        QCOMPARE(logged.file.opens, 3);
        logged.file.refusal.clear();
        logged.log.append(kPath, "ok2 ");
        logged.file.room = logged.file.bytes.size() + 3;
        logged.log.append(kPath, "cut in two ");
        logged.log.append(kPath, "held3 ");
        logged.file.room = std::numeric_limits<qsizetype>::max();
        logged.log.append(kPath, "ok3");
        QCOMPARE(logged.file.bytes, QByteArray("ok1 held1 held2 ok2 cut in two held3 ok3"));
        QCOMPARE(logged.told.size(), 4);
        QVERIFY(logged.told[0].contains("Read-only file system"));
        QVERIFY(logged.told[1].contains("can be written again"));
        QVERIFY(logged.told[2].contains("No space left on device"));
        QVERIFY(logged.told[3].contains("can be written again"));
    }

    // With nothing given, only held bytes are tried: nothing held, no file
    // touched.
    void anEmptyAppendOnlyTriesTheHeldBytes()
    {
        Logged logged;
        logged.log.append(kPath, QByteArray());
        QCOMPARE(logged.file.opens, 0);
        logged.file.refusal = "No such file or directory";
        logged.log.append(kPath, "AB");
        logged.file.refusal.clear();
        logged.log.append(kPath, QByteArray());
        QCOMPARE(logged.file.bytes, QByteArray("AB"));
        QCOMPARE(logged.told.size(), 2);
    }

    // Past the budget the oldest held bytes go; the user is told when that
    // begins and how many are missing once the log works again.
    void pastTheBudgetTheOldestHeldBytesAreDropped()
    {
        Logged logged(10);
        logged.file.refusal = "No space left on device";
        for (const char* chunk : {"0123", "4567", "89ab", "cdef"})
            logged.log.append(kPath, chunk);
        QCOMPARE(logged.log.heldBytes(), qsizetype(10));
        QCOMPARE(logged.told.size(), 2);
        QVERIFY2(logged.told[1].contains("No more received bytes can be kept"), qPrintable(logged.told[1]));
        logged.file.refusal.clear();
        logged.log.append(kPath, "!");
        QCOMPARE(logged.file.bytes, QByteArray("6789abcdef!"));
        QCOMPARE(logged.told.size(), 3);
        QVERIFY2(logged.told[2].contains("6 bytes received meanwhile could not be kept"), qPrintable(logged.told[2]));

        // The next outage starts counting afresh.
        logged.file.refusal = "No space left on device";
        logged.log.append(kPath, "0123456789ab");
        logged.file.refusal.clear();
        logged.log.append(kPath, "");
        QCOMPARE(logged.file.bytes, QByteArray("6789abcdef!23456789ab"));
        QVERIFY2(logged.told.last().contains(" 2 bytes received meanwhile"), qPrintable(logged.told.last()));
    }

    // The user is told in a window that returns at once and takes no focus,
    // so that a receive loop goes on and typing goes where it went.
    void aNoticeDoesNotWait()
    {
        platform::QtNotices notices;
        notices.show("Cannot write to the daily log /x: Is a directory.", "Quorrel");
        QPointer<QMessageBox> box;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(window); found && found->isVisible())
                box = found;
        }
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Cannot write to the daily log /x: Is a directory."));
        QCOMPARE(box->windowTitle(), QString("Quorrel"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
        box->close();
        QTRY_VERIFY(box.isNull());
    }

    // --- the file layer ----------------------------------------------------------

    // Only a regular file is written, or a link to one (a user may link
    // today's log elsewhere); anything else is refused with the reason, at
    // once, and gets nothing.
    void onlyRegularFilesAreOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // empty: written
        QTest::newRow("new file") << "new"
                                  << "";
        QTest::newRow("existing file") << "file"
                                       << "";
        QTest::newRow("link to a file") << "link"
                                        << "";
        QTest::newRow("missing folder") << "missing folder"
                                        << "No such file or directory";
        QTest::newRow("directory") << "directory"
                                   << "Is a directory";
        QTest::newRow("FIFO without a reader") << "fifo"
                                               << "It is a FIFO, not a regular file";
        QTest::newRow("FIFO with a reader") << "fifo with reader"
                                            << "It is a FIFO, not a regular file";
        QTest::newRow("device") << "device"
                                << "It is a device, not a regular file";
        QTest::newRow("dangling link into a missing folder") << "dangling link"
                                                             << "No such file or directory";
    }
    void onlyRegularFilesAreOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QString path = folder.filePath("2027111.txt");
        const QByteArray native = QFile::encodeName(path);
        int reader = -1;
        if (kind == "file" || kind == "link") {
            QFile file(folder.filePath("elsewhere.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("before|");
            file.close();
            if (kind == "link")
                QVERIFY(QFile::link(file.fileName(), path));
            else
                path = file.fileName();
        } else if (kind == "missing folder") {
            path = folder.filePath("missing/2027111.txt");
        } else if (kind == "directory") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind.startsWith("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
            if (kind == "fifo with reader")
                reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        } else if (kind == "device") {
            path = "/dev/null";
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link(folder.filePath("missing/target.txt"), path));
        }

        std::optional<testing::FifoWatchdog> watchdog;
        if (kind == "fifo")
            watchdog.emplace(path);
        const AppendResult result = platform::appendToFile(path, QByteArrayView("AB"));
        QVERIFY2(!(watchdog && watchdog->stop()), "the open blocked on the FIFO");
        if (reader >= 0) {
            char buffer[16];
            QVERIFY2(::read(reader, buffer, sizeof buffer) <= 0, "the FIFO got bytes");
            ::close(reader);
        }

        QCOMPARE(result.failure, reason);
        QCOMPARE(bool(result), reason.isEmpty());
        QCOMPARE(result.written, reason.isEmpty() ? qint64(2) : qint64(0));
        if (reason.isEmpty()) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), kind == "new" ? QByteArray("AB") : QByteArray("before|AB"));
        }
    }

    // A real disk that fills: the write stops within a chunk, the rest is
    // held, and once there is room again the log is whole.
    void fullFilesystemLosesNothing()
    {
        testing::SmallFilesystem disk(64 * 1024);
        if (!disk.isValid())
            QSKIP(qPrintable("no small filesystem to fill (" + disk.whyNot() +
                             "); heldBytesGoFirstOnceTheFileCanBeWritten covers it on a fake file"));
        const QString filler = disk.path() + "/filler";
        {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(48 * 1024, 'f'));
        }
        QStringList told;
        DailyLog log([&](const QString& text) { told << text; });
        const QString path = disk.path() + "/2027111.txt";
        QByteArray sent;
        for (int i = 0; i < 6; ++i) {
            const QByteArray chunk = numbered(i, 7000);
            sent += chunk;
            log.append(path, chunk);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whileFull = file.readAll();
        file.close();
        QVERIFY2(whileFull.size() > 0 && whileFull.size() < sent.size(), qPrintable(QString::number(whileFull.size())));
        QVERIFY(whileFull == sent.left(whileFull.size()));
        QCOMPARE(log.heldBytes(), sent.size() - whileFull.size());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(path) && told[0].contains("No space left on device"), qPrintable(told[0]));

        QVERIFY(QFile::remove(filler));
        const QByteArray last = numbered(6, 100);
        sent += last;
        log.append(path, last);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == sent);
        QCOMPARE(log.heldBytes(), qsizetype(0));
        QCOMPARE(told.size(), 2);
    }
};

QTEST_MAIN(DailyLogTest)
#include "tst_dailylog.moc"
