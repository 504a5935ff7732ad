// The serial communications control against a pty standing in for the device.
#include "platform/SerialControl.h"
#include "support/Pty.h"
#include "support/TestServices.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <termios.h>
#include <thread>
#include <unistd.h>

using platform::SerialControl;
using platform::SerialError;

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    // A condition that already holds returns at once, without running the event loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    // The condition runs on each tick of 5 ms, and once more at the end, so it must bear being
    // repeated. One with side effects, such as draining the control, has to find nothing left to
    // do the second time.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    // The loop is the context object of this timer, so a timeout that is still pending when the
    // loop goes out of scope is dropped and does not reach a dead object.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends in the same way for success and for timeout; asking again tells the two apart.
    return condition();
}

// Waits for at least `count` received bytes.
bool waitForBytes(SerialControl& control, int count)
{
    QSignalSpy arrived(&control, &SerialControl::dataArrived);
    // The count is looked at before waiting, so bytes that are already in need no further signal.
    // InBufferCount stops at 32767, so a larger count could not be met, and on a closed port it
    // throws SerialError out of this helper.
    while (control.InBufferCount() < count) {
        // The 3000 ms run anew for each signal; a slow but steady flow may take longer in total.
        if (!arrived.wait(3000))
            return false;
    }
    return true;
}

// CPU time of the whole process, not wall time. Waiting in an idle event loop adds next to nothing
// to it, while a loop that spins on a dead descriptor adds about a second per second.
double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the member and returns the error text it throws ("" when it does not throw).
QString errorTextOf(const std::function<void()>& member)
{
    // Just SerialError is turned into text. Another exception type passes through to the caller,
    // so it cannot be mistaken for an expected refusal.
    try {
        member();
    } catch (const SerialError& error) {
        return error.text();
    }
    return {};
}

// A second handle on the pty's port end, opened before the control takes the
// port, to read (and preset) what the kernel holds.
class LineView {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier. A failed open leaves fd_ at -1, which isValid
    // reports.
    explicit LineView(const QString& path) : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {}
    ~LineView()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    termios get() const
    {
        // The struct starts zeroed, so a failed tcgetattr gives cleared flags and not random ones.
        // Tests therefore check isValid before they trust a flag that reads as off.
        termios tio{};
        ::tcgetattr(fd_, &tio);
        return tio;
    }
    // TCSANOW applies the flags at once, without waiting for output to drain, so the next get sees
    // what the kernel made of them.
    void set(const termios& tio) const { ::tcsetattr(fd_, TCSANOW, &tio); }
    bool isValid() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

// QtTest calls init and cleanup around each test function and each data row, so each starts with a
// new pty mapped to port 1 and an empty control. The tests act on both ends: SerialControl on the
// port end, pty_ as the device. Refusals are compared by their full text through errorTextOf, and
// the state after a refusal is checked as well.
class SerialControlTest : public QObject {
    Q_OBJECT

private:
    // Holds the stored settings, among them the device paths under Ports that a control looks up
    // when it opens. It is made before the pty that is mapped into it and released after it.
    std::unique_ptr<testing::TestServices> services_;
    std::unique_ptr<testing::Pty> pty_;

    // A control on port 1 = the pty, opened with a setting a pty takes.
    std::unique_ptr<SerialControl> openControl(const QString& settings = QStringLiteral("9600,n,8,1"))
    {
        auto control = std::make_unique<SerialControl>();
        // The settings are given while the port is closed. On an open port they would go to the
        // device at once, and a pty refuses some changes there that it lets pass at open.
        control->setSettings(settings);
        control->setPortOpen(true);
        return control;
    }

private slots:
    void init()
    {
        services_ = std::make_unique<testing::TestServices>();
        pty_ = std::make_unique<testing::Pty>();
        // A failed check in init makes QtTest skip the test function, so the tests need not ask
        // again whether the pty exists.
        QVERIFY(pty_->isValid());
        pty_->mapTo(*services_, 1);
    }

    void cleanup()
    {
        pty_.reset();
        services_.reset();
    }

    void startsAsTheProgramExpects()
    {
        SerialControl control;
        QCOMPARE(control.Settings(), QStringLiteral("2400,e,7,1"));
        QCOMPARE(control.CommPort(), qint16(1));
        QCOMPARE(control.Handshaking(), 0);
        QCOMPARE(control.PortOpen(), false);
    }

    void devicePathFromStore()
    {
        // A stored path wins over the default. Without one, port n falls back to /dev/ttyS and n -
        // 1, so port 3 gives /dev/ttyS2. Port 1 already has a stored path here, the one init wrote
        // for the pty.
        services_->store(QStringLiteral("Ports"), QStringLiteral("Com4"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(SerialControl::devicePath(4), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(SerialControl::devicePath(3), QStringLiteral("/dev/ttyS2"));
        QCOMPARE(SerialControl::devicePath(1), pty_->slavePath());
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("default") << "2400,e,7,1"
                                 << "2400,e,7,1";
        // Settings come back rebuilt from the parsed values, not as the text that was given: the
        // parity in lower case, and the speed as a number, so that 09600 further down reads back
        // as 9600.
        QTest::newRow("upper-case parity") << "115200,O,8,2"
                                           << "115200,o,8,2";
        QTest::newRow("1.5 stop bits with 5 data bits") << "110,s,5,1.5"
                                                        << "110,s,5,1.5";
        // 256000 has no B constant in termios, so it stands for the speeds that must be accepted
        // without one.
        QTest::newRow("custom speed") << "256000,m,8,1"
                                      << "256000,m,8,1";
        QTest::newRow("none, 6 bits") << "300,N,6,2"
                                      << "300,n,6,2";
        QTest::newRow("leading zero") << "09600,n,8,1"
                                      << "9600,n,8,1";
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, settings);
        QFETCH(QString, readBack);
        // The port stays closed, so this covers parsing and reading back without a device having a
        // say.
        SerialControl control;
        control.setSettings(settings);
        QCOMPARE(control.Settings(), readBack);
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("error");
        // The %1 takes the refused text as it was given, and the rows fill it in themselves so
        // that the whole message is compared.
        const QString fourFields = QStringLiteral(
            "The settings \"%1\" are not four fields: speed, parity, data bits, stop bits (for example "
            "\"9600,n,8,1\").");
        QTest::newRow("empty") << "" << fourFields.arg("");
        QTest::newRow("three fields") << "9600,n,8" << fourFields.arg("9600,n,8");
        QTest::newRow("five fields") << "9600,n,8,1,1" << fourFields.arg("9600,n,8,1,1");
        QTest::newRow("parity x") << "9600,x,8,1"
                                  << "The parity \"x\" in the settings is not one of e, o, n, m, s.";
        // Fields are not trimmed: the blank belongs to the parity field, makes it unknown, and is
        // shown inside the quotes.
        QTest::newRow("blank before parity") << "9600, n,8,1"
                                             << "The parity \" n\" in the settings is not one of e, o, n, m, s.";
        // 4 gets a text of its own, as a number the control knows but Linux cannot set, while 9 in
        // the next row is simply not among the values.
        QTest::newRow("4 data bits") << "9600,n,4,1"
                                     << "4 data bits are not possible on Linux; use 5 to 8.";
        QTest::newRow("9 data bits") << "9600,n,9,1"
                                     << "The data bits \"9\" in the settings are not one of 5, 6, 7, 8.";
        QTest::newRow("1.5 stop bits with 8 data bits") << "9600,n,8,1.5"
                                                        << "1.5 stop bits are possible on Linux only with 5 data bits.";
        QTest::newRow("3 stop bits") << "9600,n,8,3"
                                     << "The stop bits \"3\" in the settings are not one of 1, 1.5, 2.";
        QTest::newRow("speed not a number") << "abc,n,8,1"
                                            << "The speed \"abc\" in the settings is not a whole number above 0.";
        QTest::newRow("speed 0") << "0,n,8,1"
                                 << "The speed \"0\" in the settings is not a whole number above 0.";
        // The number is too large for 32 bits. It must be refused like text that is no number, not
        // cut down to some other speed.
        QTest::newRow("speed too large") << "99999999999,n,8,1"
                                         << "The speed \"99999999999\" in the settings is not a whole number above 0.";
        QTest::newRow("negative speed") << "-9600,n,8,1"
                                        << "The speed \"-9600\" in the settings is not a whole number above 0.";
    }
    void refusedSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QString, error);
        SerialControl control;
        // Valid settings other than the default 2400,e,7,1 come first. The last check can then
        // tell settings that were kept from settings that were reset or half replaced, such as by
        // a row whose speed is fine and whose parity is not.
        control.setSettings(QStringLiteral("4800,o,7,2"));
        QCOMPARE(errorTextOf([&] { control.setSettings(settings); }), error);
        QCOMPARE(control.Settings(), QStringLiteral("4800,o,7,2"));
    }

    void refusedNumbers_data()
    {
        QTest::addColumn<bool>("isPort");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("port 0") << true << 0 << "Port number 0 is outside 1 to 16.";
        QTest::newRow("port 17") << true << 17 << "Port number 17 is outside 1 to 16.";
        QTest::newRow("port -1") << true << -1 << "Port number -1 is outside 1 to 16.";
        QTest::newRow("handshaking -1") << false << -1 << "Handshaking -1 is outside 0 to 3.";
        QTest::newRow("handshaking 4") << false << 4 << "Handshaking 4 is outside 0 to 3.";
    }
    void refusedNumbers()
    {
        QFETCH(bool, isPort);
        QFETCH(int, value);
        QFETCH(QString, error);
        SerialControl control;
        // Neither 5 nor 2 is the default, so reading them back after the refusal shows that the
        // old value was kept and not replaced by 1 or 0.
        control.setCommPort(5);
        control.setHandshaking(2);
        const QString text = errorTextOf([&] {
            // One table serves both setters, and isPort picks the one to call. The port values -1,
            // 0 and 17 fit in qint16, so the cast changes none of them.
            if (isPort)
                control.setCommPort(static_cast<qint16>(value));
            else
                control.setHandshaking(value);
        });
        QCOMPARE(text, error);
        QCOMPARE(control.CommPort(), qint16(5));
        QCOMPARE(control.Handshaking(), 2);
    }

    void acceptedNumbersReadBack()
    {
        SerialControl control;
        // The two ends of the port range must be accepted, as the neighbours 0 and 17 are refused;
        // for handshaking the loop below covers the whole range of 0 to 3.
        for (qint16 port : {qint16(1), qint16(16)}) {
            control.setCommPort(port);
            QCOMPARE(control.CommPort(), port);
        }
        for (qint32 flow = 0; flow <= 3; ++flow) {
            control.setHandshaking(flow);
            QCOMPARE(control.Handshaking(), flow);
        }
    }

    // Each is a setting a pty takes at open (8 bits and no parity are forced,
    // the rest is ignored by the pty but must not fail).
    void openAndClose_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("handshaking");
        QTest::newRow("9600,n,8,1") << "9600,n,8,1" << 0;
        QTest::newRow("default 2400,e,7,1") << "2400,e,7,1" << 0;
        QTest::newRow("custom speed") << "256000,n,8,1" << 0;
        QTest::newRow("5 bits, 1.5 stop") << "110,s,5,1.5" << 0;
        QTest::newRow("XON/XOFF") << "9600,n,8,1" << 1;
        QTest::newRow("RTS/CTS") << "9600,n,8,1" << 2;
        QTest::newRow("both") << "9600,n,8,1" << 3;
    }
    void openAndClose()
    {
        QFETCH(QString, settings);
        QFETCH(int, handshaking);
        SerialControl control;
        control.setSettings(settings);
        control.setHandshaking(handshaking);
        control.setPortOpen(true);
        QCOMPARE(control.PortOpen(), true);
        QCOMPARE(control.InBufferCount(), qint16(0));
        // A byte that arrives at the device shows that the port works with these settings, beyond
        // merely reporting that it is open.
        control.setOutput(QStringLiteral("x"));
        QCOMPARE(pty_->read(1, 2000), QByteArray("x"));
        control.setPortOpen(false);
        QCOMPARE(control.PortOpen(), false);
        // Closing a closed port is no error; opening again works.
        control.setPortOpen(false);
        control.setPortOpen(true);
        QCOMPARE(control.PortOpen(), true);
    }

    void refusedWhileOpen()
    {
        auto control = openControl();
        // A second open is an error, although a second close is not. The refusal must leave the
        // connection as it was, hence the check of PortOpen right after it.
        QCOMPARE(errorTextOf([&] { control->setPortOpen(true); }), QStringLiteral("The port is already open."));
        QCOMPARE(control->PortOpen(), true);
        QCOMPARE(errorTextOf([&] { control->setCommPort(2); }),
                 QStringLiteral("Cannot change the port number while the port is open."));
        QCOMPARE(control->CommPort(), qint16(1));
    }

    void openMissingDevice()
    {
        services_->store(QStringLiteral("Ports"), QStringLiteral("Com3"), QStringLiteral("/nonexistent/ttyQ9"));
        SerialControl control;
        control.setCommPort(3);
        // The text names the port, the path it was mapped to and the system's reason, so a wrong
        // mapping can be told from a device that is unplugged.
        QCOMPARE(errorTextOf([&] { control.setPortOpen(true); }),
                 QStringLiteral("Cannot open Com3 (/nonexistent/ttyQ9): No such file or directory"));
        QCOMPARE(control.PortOpen(), false);
    }

    void openNotATerminal()
    {
        // /dev/null exists and can be opened, so this refusal has to come from the later step of
        // treating it as a terminal.
        services_->store(QStringLiteral("Ports"), QStringLiteral("Com2"), QStringLiteral("/dev/null"));
        SerialControl control;
        control.setCommPort(2);
        const QString text = errorTextOf([&] { control.setPortOpen(true); });
        QVERIFY2(text.startsWith(QStringLiteral("Cannot open Com2 (/dev/null): ")), qPrintable(text));
        // The reason itself is left open, but there must be one after the colon.
        QVERIFY(text.size() > QStringLiteral("Cannot open Com2 (/dev/null): ").size());
        QCOMPARE(control.PortOpen(), false);
    }

    // Each is refused at open with a text that says what is wrong and where.
    void openRefusedWithAClearText_data()
    {
        QTest::addColumn<QString>("mapping");  // "in use": the pty, held by another control
        QTest::addColumn<QString>("error");
        const QString empty = QStringLiteral(
            "Cannot open Com1: its device path (Com1 in the section [Ports] of the settings) is empty; it must name "
            "the device, for example /dev/ttyUSB0.");
        QTest::newRow("empty mapping") << "" << empty;
        QTest::newRow("blank mapping") << "   " << empty;
        QTest::newRow("port in use") << "in use"
                                     << "Cannot open Com1 (%1): the port is in use by another program";
    }
    void openRefusedWithAClearText()
    {
        QFETCH(QString, mapping);
        QFETCH(QString, error);
        // Declared outside the branch so that the first control keeps the port while the second
        // tries to open it. It stays null in the rows that test a mapping.
        std::unique_ptr<SerialControl> holder;
        if (mapping == "in use")
            holder = openControl();
        else
            services_->store(QStringLiteral("Ports"), QStringLiteral("Com1"), mapping);
        SerialControl control;
        control.setSettings(QStringLiteral("9600,n,8,1"));
        // The path of the pty is new for each row and unknown to the table, so it is put in here.
        // Texts without a %1 are passed on unchanged, as arg would print a warning for them.
        QCOMPARE(errorTextOf([&] { control.setPortOpen(true); }),
                 error.contains("%1") ? error.arg(pty_->slavePath()) : error);
        QCOMPARE(control.PortOpen(), false);
        if (holder) {
            // Free again once the other holder lets go.
            holder.reset();
            control.setPortOpen(true);
            QCOMPARE(control.PortOpen(), true);
        }
    }

    void closedPortRefusesReadingAndWriting()
    {
        SerialControl control;
        const QString notOpen = QStringLiteral("The port is not open.");
        // Asking for the count is refused too and does not give 0, so callers must check that the
        // port is open or be ready for the exception.
        QCOMPARE(errorTextOf([&] { control.InBufferCount(); }), notOpen);
        QCOMPARE(errorTextOf([&] { control.Input(); }), notOpen);
        QCOMPARE(errorTextOf([&] { control.setOutput(QStringLiteral("AT\r")); }), notOpen);
    }

    void closingDropsWaitingInput()
    {
        auto control = openControl();
        // 0xC4 is the first byte of a two-byte GBK character, so the close happens with half a
        // character waiting.
        QVERIFY(pty_->write(QByteArray("ab\xC4", 3)));
        QVERIFY(waitForBytes(*control, 3));
        control->setPortOpen(false);
        QCOMPARE(errorTextOf([&] { control->InBufferCount(); }), QStringLiteral("The port is not open."));
        // Neither the bytes nor the half character come back after reopening.
        control->setPortOpen(true);
        // 0x41, the letter A, is also a possible second byte in GBK. Had the 0xC4 survived the
        // close, the two would merge into one character and the text would not be A.
        QVERIFY(pty_->write("A"));
        QVERIFY(waitForBytes(*control, 1));
        QCOMPARE(control->Input(), QStringLiteral("A"));
    }

    // Sent as GBK, and on the wire without waiting for the event loop.
    void outputReachesDeviceAsGbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "AT\r" << QByteArray::fromHex("41540d");
        QTest::newRow("chinese") << QStringLiteral("你好\r") << QByteArray::fromHex("c4e3bac30d");
        // U+1F600 is two UTF-16 units but gives a single question mark, so replacement goes by
        // character.
        QTest::newRow("not in GBK") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void outputReachesDeviceAsGbk()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        auto control = openControl();
        control->setOutput(text);
        control->setOutput(QStringLiteral("|"));  // a second short write goes out as promptly
        // The expected length is that of the text plus one for the bar, so "a?b" asks for 4 bytes.
        // For the empty text the bar must be the first byte to arrive, which shows that nothing
        // was sent before it.
        QCOMPARE(pty_->read(static_cast<int>(bytes.size()) + 1, 2000), bytes + '|');
    }

    void inputDecodesGbk_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("secondText");
        QTest::newRow("whole characters") << QByteArray::fromHex("c4e3bac3") << QByteArray("\r\n")
                                          << QStringLiteral("你好") << QStringLiteral("\r\n");
        // The 0xBA at the end of the first read is held back, and 0xC3 completes it in the second:
        // four bytes give two characters, then two bytes give two more.
        QTest::newRow("character split across reads") << QByteArray::fromHex("41c4e3ba") << QByteArray::fromHex("c30d")
                                                      << QStringLiteral("A你") << QStringLiteral("好\r");
        // 0x81 can start a character but 0x20 cannot end one. Just the first byte becomes U+FFFD;
        // the blank is kept as text of its own.
        QTest::newRow("invalid byte pair")
            << QByteArray::fromHex("8120") << QByteArray("Z") << QStringLiteral("\uFFFD ") << QStringLiteral("Z");
        QTest::newRow("split character, then plain text")
            << QByteArray::fromHex("c4") << QByteArray::fromHex("e341") << QString() << QStringLiteral("你A");
        // 0xBA may be a first or a second byte, so its value alone does not tell whether a
        // character is complete. Pairs have to be counted from the start: C4 E3 is one, and BA is
        // left over.
        QTest::newRow("lead byte that looks like a second byte")
            << QByteArray::fromHex("c4e3ba") << QByteArray::fromHex("c3") << QStringLiteral("你")
            << QStringLiteral("好");
        // The mirror case: 0xC3 could also start a character, but here it ends one. Holding it
        // back would swallow the o that comes next.
        QTest::newRow("plain text after a whole character")
            << QByteArray::fromHex("bac3") << QByteArray("ok") << QStringLiteral("好") << QStringLiteral("ok");
    }
    void inputDecodesGbk()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, firstText);
        QFETCH(QString, secondText);
        auto control = openControl();
        QVERIFY(pty_->write(first));
        // Input takes what is there at that moment, so the test waits for the full first part;
        // otherwise the split would fall in a different place from the one in the row.
        QVERIFY(waitForBytes(*control, static_cast<int>(first.size())));
        // Counted in bytes: a Chinese character is two.
        QCOMPARE(control->InBufferCount(), qint16(first.size()));
        QCOMPARE(control->Input(), firstText);
        // The raw bytes include a first half whose character is not yet in the text. For 41 c4 e3
        // ba the text has two characters and this has four bytes; after the second read it holds
        // c3 0d, without the ba again.
        QCOMPARE(control->lastInputBytes(), first);
        // A half character held for the next read no longer counts as waiting.
        QCOMPARE(control->InBufferCount(), qint16(0));
        QVERIFY(pty_->write(second));
        QVERIFY(waitForBytes(*control, static_cast<int>(second.size())));
        QCOMPARE(control->Input(), secondText);
        QCOMPARE(control->lastInputBytes(), second);
    }

    void inBufferCountIsCapped()
    {
        auto control = openControl();
        const QByteArray chunk(4000, 'x');
        // Ten pieces make 40000 bytes, past the 32767 that a qint16 holds. Eight pieces are 32000,
        // so the ninth reaches the cap; from then on waitForBytes cannot tell whether more has
        // come.
        for (int i = 1; i <= 10; ++i) {
            QVERIFY(pty_->write(chunk));
            QVERIFY(waitForBytes(*control, qMin(i * 4000, 32767)));
        }
        QCOMPARE(control->InBufferCount(), qint16(32767));
        // Past the cap nothing is lost: Input takes everything that waits.
        qsizetype total = control->Input().size();
        // The last bytes may still be on their way at this point, so just the capped amount is
        // certain. The loop below collects the rest, up to 40000.
        QVERIFY(total >= 32767);
        QSignalSpy arrived(control.get(), &SerialControl::dataArrived);
        while (total < 40000 && arrived.wait(3000))
            total += control->Input().size();
        QCOMPARE(total, qsizetype(40000));
    }

    // A read that fills what the line hands over at once is followed by an
    // empty one when nothing more waits: that is no hang-up.
    void aFullReadThenNothingKeepsThePortOpen_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {4094, 4095, 4096, 8190})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void aFullReadThenNothingKeepsThePortOpen()
    {
        QFETCH(int, size);
        auto control = openControl();
        QVERIFY(pty_->write(QByteArray(size, 'x')));
        QVERIFY(waitForBytes(*control, size));
        QCoreApplication::processEvents();  // a close for a hang-up would run now
        QVERIFY(!control->deviceVanished());
        QVERIFY(control->PortOpen());
        QCOMPARE(control->Input(), QString(size, QLatin1Char('x')));
        // Data after the empty read must still come through: a port that reports open but no
        // longer watches its line would fail here.
        QVERIFY(pty_->write("OK"));
        QVERIFY(waitForBytes(*control, 2));
        QCOMPARE(control->Input(), QStringLiteral("OK"));
    }

    // Unpolled, the control reads ahead only so far and leaves the rest to
    // the kernel, which holds the device back; nothing is lost, and all of it
    // comes, in order, once it is read.
    void readAheadIsBoundedAndLosesNothing()
    {
        auto control = openControl();
        // The device sends 8 MiB more than the control reads ahead, far more than a pty buffers in
        // between, so the writer must get stuck while nobody calls Input.
        const qsizetype total = SerialControl::kReadAheadLimit + 8 * 1024 * 1024;
        QByteArray sent(total, Qt::Uninitialized);
        // The letter changes after 4093 bytes: bytes 0 to 4092 are a, byte 4093 is the first b.
        // The runs do not line up with blocks of 4096, so a block that is lost, doubled or moved
        // shows up in the comparison.
        for (qsizetype i = 0; i < total; ++i)
            sent[i] = char('a' + (i / 4093) % 26);
        std::atomic<bool> writerDone{false};
        // The write blocks once the line is full, so it needs a thread of its own while this one
        // runs the event loop. The thread uses sent and writerDone by reference, which is why it
        // must be joined before they go out of scope.
        std::thread writer([&] {
            pty_->write(sent);
            writerDone = true;
        });
        // Let the event loop run until the control stops taking bytes in.
        QSignalSpy arrived(control.get(), &SerialControl::dataArrived);
        // Half a second without new data is taken as the sign that the control has stopped
        // reading.
        while (arrived.wait(500)) {
        }
        // Noted here but checked after the join. A failed QVERIFY returns from the function, and
        // destroying a thread that has not been joined would end the whole program. The loop below
        // uses break for the same reason.
        const bool stalled = !writerDone;
        QByteArray got;
        while (got.size() < total) {
            control->Input();
            if (control->lastInputBytes().isEmpty())
                break;
            got += control->lastInputBytes();
            // Taking bytes out makes room, and the control resumes reading from the event loop;
            // this wait lets that happen. If nothing comes in time the loop gives up, and the size
            // check reports it.
            if (got.size() < total && !waitUntil([&] { return control->InBufferCount() > 0; }))
                break;
        }
        // The control must let go of the port before the test drains the port side itself, or both
        // would be reading from it.
        control.reset();
        while (!writerDone)
            pty_->readPortSide(20);  // what the control did not take, so that the writer can end
        writer.join();
        QVERIFY2(stalled, "the control took in everything the device sent without being read");
        QCOMPARE(got.size(), total);
        // Compared inside QVERIFY, after the sizes, so that a failure does not try to print
        // megabytes.
        QVERIFY(got == sent);
    }

    // The device hangs up in the middle of a flood, with bytes for the port
    // still on their way (a pty drops them at the hang-up): the control
    // stops reading without spinning once the line says it is gone; what it
    // took is what was sent, in order, and opening works again once the
    // device is back.
    void hangUpMidFlood()
    {
        auto control = openControl();
        QByteArray sent(4 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < sent.size(); ++i)
            sent[i] = char('a' + (i / 4093) % 26);
        QByteArray got;
        // InBufferCount throws once the port is closed and empty, so each round first asks through
        // errorTextOf. While bytes remain after the hang-up it still answers, and they are taken
        // too.
        const auto take = [&] {
            // Refused once the port is closed and nothing is left to read.
            while (errorTextOf([&] { control->InBufferCount(); }).isEmpty() && control->InBufferCount() > 0) {
                control->Input();
                got += control->lastInputBytes();
            }
        };
        qsizetype written = 0;
        // Half a MiB goes through first, so the hang-up hits a flow that is running and not one
        // that is just starting.
        while (got.size() < 512 * 1024) {
            // A negative result from writeSome must not reduce the sum, since written is the
            // offset of the next piece and the upper bound for what can be received.
            written += std::max<qsizetype>(0, pty_->writeSome(sent.constData() + written, 8192, 20));
            QCoreApplication::processEvents();
            take();
        }
        // The kernel fills up while nobody reads, and then the device goes.
        for (qsizetype n; (n = pty_->writeSome(sent.constData() + written, sent.size() - written, 50)) > 0;)
            written += n;
        // Taken before the hang-up, so the CPU time for noticing it and for the last reads counts
        // as well.
        const double cpuBefore = processCpuSeconds();
        pty_->closeDevice();
        QVERIFY(waitUntil([&] {
            take();
            return !control->PortOpen();
        }));
        QEventLoop idle;
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpuUsed = processCpuSeconds() - cpuBefore;
        // A control that spins on the dead line would use close to a full second during the idle
        // second. The limit of 0.3 leaves room for the reads.
        QVERIFY2(cpuUsed < 0.3, qPrintable(QStringLiteral("%1 s of CPU").arg(cpuUsed)));
        QVERIFY(control->deviceVanished());
        take();
        // The pty drops what was under way, so got may be shorter than written; it must just be an
        // unbroken beginning of what was sent.
        QVERIFY(got.size() <= written);
        QVERIFY2(got == sent.left(got.size()), "a byte was lost, doubled or moved before the hang-up");

        testing::Pty back;
        QVERIFY(back.isValid());
        // The new pty has another path but is mapped to the same port number. The control is told
        // nothing, so the open below must look the path up again.
        back.mapTo(*services_, 1);
        control->setPortOpen(true);
        QVERIFY(back.write("OK"));
        QVERIFY(waitForBytes(*control, 2));
        QCOMPARE(control->Input(), QStringLiteral("OK"));
    }

    // The kernel's flags after open and after changes on the open port.
    void lineFlagsOnTheDevice_data()
    {
        // For the control and the input flags there is a mask of bits that must be on after the
        // open and one of bits that must be off. A mask of 0 demands nothing, so a row checks just
        // what its setting decides.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<uint>("controlSet");
        QTest::addColumn<uint>("controlClear");
        QTest::addColumn<uint>("inputSet");
        QTest::addColumn<uint>("inputClear");
        const uint xonxoff = IXON | IXOFF;
        QTest::newRow("none") << "9600,n,8,1" << 0 << 0u << uint(CRTSCTS | CSTOPB | CMSPAR) << 0u << xonxoff;
        QTest::newRow("XON/XOFF") << "9600,n,8,1" << 1 << 0u << uint(CRTSCTS) << xonxoff << 0u;
        QTest::newRow("RTS/CTS") << "9600,n,8,1" << 2 << uint(CRTSCTS) << 0u << 0u << xonxoff;
        QTest::newRow("both") << "9600,n,8,1" << 3 << uint(CRTSCTS) << 0u << xonxoff << 0u;
        QTest::newRow("2 stop bits") << "9600,n,8,2" << 0 << uint(CSTOPB) << 0u << 0u << 0u;
        // termios has no flag for 1.5 stop bits. CSTOPB is used for it as for 2, and the five data
        // bits make the difference.
        QTest::newRow("1.5 stop bits") << "9600,n,5,1.5" << 0 << uint(CSTOPB) << 0u << 0u << 0u;
        // CMSPAR makes the parity bit fixed, and PARODD then selects mark when on and space when
        // off. The next row therefore wants PARODD cleared.
        QTest::newRow("mark") << "9600,m,8,1" << 0 << uint(CMSPAR | PARODD) << 0u << 0u << 0u;
        QTest::newRow("space") << "9600,s,8,1" << 0 << uint(CMSPAR) << uint(PARODD) << 0u << 0u;
        // A mark/space bit left on the device by an earlier user is cleared.
        QTest::newRow("even") << "9600,e,8,1" << 0 << 0u << uint(CMSPAR | PARODD) << 0u << 0u;
    }
    void lineFlagsOnTheDevice()
    {
        QFETCH(QString, settings);
        QFETCH(int, handshaking);
        QFETCH(uint, controlSet);
        QFETCH(uint, controlClear);
        QFETCH(uint, inputSet);
        QFETCH(uint, inputClear);
        // Opened before the control, as a port that a control holds is refused to others. This
        // handle keeps working and shows the kernel's flags afterwards.
        LineView view(pty_->slavePath());
        QVERIFY(view.isValid());
        termios stale = view.get();
        // The bits that the rows want off are switched on beforehand. On a new pty they might be
        // off anyway, and the checks would pass without the control having cleared anything.
        stale.c_cflag |= CMSPAR | PARODD | CRTSCTS | CSTOPB;
        stale.c_iflag |= IXON | IXOFF;
        view.set(stale);
        // Confirms that the kernel kept the preset; a bit it ignored would make the check for
        // clearing empty.
        QVERIFY(view.get().c_cflag & CMSPAR);

        SerialControl control;
        control.setSettings(settings);
        control.setHandshaking(handshaking);
        control.setPortOpen(true);
        const termios tio = view.get();
        QCOMPARE(tio.c_cflag & controlSet, tcflag_t(controlSet));
        QCOMPARE(tio.c_cflag & controlClear, tcflag_t(0));
        QCOMPARE(tio.c_iflag & inputSet, tcflag_t(inputSet));
        QCOMPARE(tio.c_iflag & inputClear, tcflag_t(0));
    }

    // Mark or space back to even, odd or none must not leave the mark/space bit.
    void markToEvenOnAnOpenPort()
    {
        LineView view(pty_->slavePath());
        QVERIFY(view.isValid());
        auto control = openControl(QStringLiteral("9600,m,8,1"));
        // The bit must be on first, or finding it off after the change would prove nothing.
        QVERIFY(view.get().c_cflag & CMSPAR);
        control->setSettings(QStringLiteral("9600,e,8,1"));
        QCOMPARE(control->Settings(), QStringLiteral("9600,e,8,1"));
        QCOMPARE(view.get().c_cflag & (CMSPAR | PARODD), tcflag_t(0));
    }

    void changesOnAnOpenPort()
    {
        LineView view(pty_->slavePath());
        QVERIFY(view.isValid());
        auto control = openControl();
        control->setSettings(QStringLiteral("19200,n,8,2"));
        QCOMPARE(control->Settings(), QStringLiteral("19200,n,8,2"));
        const termios tio = view.get();
        // The speed is read from the kernel's own flags, so this shows that the change reached the
        // device and was not just stored in the control.
        QCOMPARE(cfgetospeed(&tio), speed_t(B19200));
        QVERIFY(tio.c_cflag & CSTOPB);
        control->setSettings(QStringLiteral("256000,n,8,2"));
        QCOMPARE(control->Settings(), QStringLiteral("256000,n,8,2"));
        control->setHandshaking(3);
        QCOMPARE(control->Handshaking(), 3);
        QVERIFY(view.get().c_iflag & IXON);
        QVERIFY(view.get().c_cflag & CRTSCTS);
        // Going back to 0 must clear both kinds of flow control that 3 switched on.
        control->setHandshaking(0);
        QCOMPARE(view.get().c_iflag & IXON, tcflag_t(0));
        QCOMPARE(view.get().c_cflag & CRTSCTS, tcflag_t(0));
        QCOMPARE(control->PortOpen(), true);
    }

    // A pty holds 8 data bits and no parity: a change of only those on the
    // open port is refused by the kernel, and the control keeps its settings.
    void openPtyRefusesParityChange()
    {
        auto control = openControl();
        // The speed stays 9600 and just parity and data bits differ, so the kernel has nothing
        // left that it could apply and refuses the call. In the last step below, 2400 becomes
        // 4800, and that is enough for it to accept.
        const QString text = errorTextOf([&] { control->setSettings(QStringLiteral("9600,e,7,1")); });
        QCOMPARE(text, QStringLiteral("Com1 (%1) cannot take the settings \"9600,e,7,1\": Invalid argument")
                           .arg(pty_->slavePath()));
        QCOMPARE(control->Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(control->PortOpen(), true);
        // The speed alone still changes on a port opened with a parity the pty ignored.
        control->setPortOpen(false);
        control->setSettings(QStringLiteral("2400,e,7,1"));
        control->setPortOpen(true);
        control->setSettings(QStringLiteral("4800,e,7,1"));
        QCOMPARE(control->Settings(), QStringLiteral("4800,e,7,1"));
    }

    void vanishedDevice()
    {
        auto control = openControl();
        // Four bytes but three characters, so the later check of the count shows that it still
        // goes by bytes after the device has gone.
        QVERIFY(pty_->write(QByteArray("ab") + QByteArray::fromHex("c4e3")));
        QVERIFY(waitForBytes(*control, 4));

        const double cpuBefore = processCpuSeconds();
        pty_->closeDevice();
        // The control closes the port by itself, from the event loop; the test does not ask for
        // it.
        QVERIFY(waitUntil([&] { return !control->PortOpen(); }));
        // No spin once the device is gone.
        QEventLoop idle;
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpuUsed = processCpuSeconds() - cpuBefore;
        QVERIFY2(cpuUsed < 0.3, qPrintable(QStringLiteral("%1 s of CPU").arg(cpuUsed)));

        // What had arrived is still there to read, once.
        QCOMPARE(control->PortOpen(), false);
        // Tells this close from one the program asked for, where the flag is not set and waiting
        // input is dropped.
        QVERIFY(control->deviceVanished());
        QCOMPARE(control->vanishedText(),
                 QStringLiteral("Com1 (%1) went away: Input/output error. Connect again once it "
                                "is back.")
                     .arg(pty_->slavePath()));
        // The port is closed, yet count and Input still work while bytes are left. The Input that
        // empties them ends this, and from then on the port refuses like any closed one.
        QCOMPARE(control->InBufferCount(), qint16(4));
        QCOMPARE(control->Input(), QStringLiteral("ab你"));
        QCOMPARE(errorTextOf([&] { control->InBufferCount(); }), QStringLiteral("The port is not open."));
        QCOMPARE(errorTextOf([&] { control->setOutput(QStringLiteral("x")); }),
                 QStringLiteral("The port is not open."));

        // The device is back (as a new pty): opening works again.
        testing::Pty back;
        QVERIFY(back.isValid());
        back.mapTo(*services_, 1);
        // Opening works on the same control object, without a close before it, since the hang-up
        // has already closed the port.
        control->setPortOpen(true);
        QCOMPARE(control->PortOpen(), true);
        control->setOutput(QStringLiteral("AT\r"));
        QCOMPARE(back.read(3, 2000), QByteArray("AT\r"));
        QVERIFY(back.write("OK"));
        QVERIFY(waitForBytes(*control, 2));
        QCOMPARE(control->Input(), QStringLiteral("OK"));
    }
};

// QTEST_MAIN supplies the application object that the event loops and signals above need. The moc
// include has to follow in this source, because the class with Q_OBJECT is declared here and not
// in a header.
QTEST_MAIN(SerialControlTest)
#include "tst_serialcontrol.moc"
