// The terminal as the receive benchmark measures it, in a process of its own:
// started as the program starts (event dispatcher, fonts, the small window's
// load step and its splash), with temporary settings that map Com1 to the
// pty given on the command line, then connected. It reports over its standard
// output and takes the benchmark's requests on its standard input
// (HostProtocol.h); everything else it does is the program's own code.
//
//   receive_terminal <pty slave path>

#include "app/Windows.h"
#include "common/Program.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/SerialControl.h"
#include "receive/HostProtocol.h"
#include "receive/Measure.h"
#include "splash/Form2.h"
#include "support/TestServices.h"
#include "terminal/Form1.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace bench;

void say(const std::string& line)
{
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

// One flood, from the request until the pane holds every character.
struct Flood {
    bool armed = false;
    qint64 characters = 0;  // the pane's length when it is complete
    double cpuStart = 0;
    qint64 residentStart = 0;
    double lastTick = 0;
    FloodReport report;
};

class Host {
public:
    explicit Host(const QString& portPath) : portPath_(portPath) {}
    int run();

private:
    void loadWindow();
    void startReadingRequests();
    void handle(const std::string& line);
    void startFlood(qint64 characters);
    void paneChanged();
    void clockTicked();
    void replay(qint64 bytes);
    void quit();

    const QString portPath_;
    testing::TestServices services_;
    Form1* form_ = nullptr;
    Flood flood_;
    qint64 chunks_ = 0;  // since the last flood or mark
    bool ready_ = false;
    QEventLoop loop_;
};

void Host::loadWindow()
{
    services_.store(QStringLiteral("Ports"), QStringLiteral("Com1"), portPath_);
    // A pty takes 8 data bits and no parity only.
    services_.store(QStringLiteral("Properties"), QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    form_ = &windows::form1();
    form_->Form_Load();
    // The user connects once the splash has gone: let it run its course.
    QEventLoop wait;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &wait, [&] {
        const Form2* splash = windows::form2IfLoaded();
        if (form_->isVisible() && (splash == nullptr || !splash->isVisible()))
            wait.quit();
    });
    check.start(20);
    QTimer::singleShot(15000, &wait, &QEventLoop::quit);
    wait.exec();
    if (Form2* splash = windows::form2IfLoaded())
        splash->hide();
    form_->show();
}

int Host::run()
{
    loadWindow();
    QObject::connect(form_->Timer2, &QTimer::timeout, form_, [this] { clockTicked(); });
    QObject::connect(form_->Text4, &terminal::ReceivePane::changed, form_, [this] { paneChanged(); });
    startReadingRequests();

    QTimer::singleShot(0, [this] {
        QTimer::singleShot(0, [this] {  // runs inside the receive loop, once the port is open
            ready_ = form_->MSComm1->PortOpen();
            if (ready_)
                say(std::string(host::kReady) + ' ' + QGuiApplication::platformName().toStdString() + ' ' +
                    QFile::encodeName(form_->Text1->text().trimmed()).toStdString());
        });
        form_->Command1_Click();  // returns when the receive loop ends
        loop_.quit();
    });
    loop_.exec();
    for (const testing::RecordedMessage& message : services_.messages.shown)
        say(std::string(host::kMessage) + ' ' + message.text.simplified().toStdString());  // one line each
    if (!ready_)
        say(std::string(host::kFailed) + " the receive loop ended (the port did not open?)");
    say(host::kBye);
    windows::destroyAll();
    return 0;
}

// The requests are read on a thread of their own, blocked on the standard
// input, and handed to the event loop line by line: a notifier on the
// standard input would add a descriptor to the poll of every wake-up, which
// the program itself does not have and the bare timer program does not pay.
void Host::startReadingRequests()
{
    std::thread([this] {
        std::string pending;
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                QMetaObject::invokeMethod(qApp, [this, line = std::move(line)] { handle(line); }, Qt::QueuedConnection);
            }
        }
        // The benchmark has gone.
        QMetaObject::invokeMethod(qApp, [this] { quit(); }, Qt::QueuedConnection);
    }).detach();
}

void Host::handle(const std::string& line)
{
    std::istringstream fields(line);
    std::string request;
    fields >> request;
    qint64 bytes = 0;
    if (request == host::kFlood) {
        qint64 characters = 0;
        fields >> characters;
        startFlood(characters);
    } else if (request == host::kMark) {
        chunks_ = 0;
    } else if (request == host::kReplay) {
        fields >> bytes;
        replay(bytes);
    } else if (request == host::kQuit) {
        quit();
    }
}

void Host::startFlood(qint64 characters)
{
    chunks_ = 0;
    flood_ = Flood{};
    flood_.characters = form_->Text4->length() + characters;
    flood_.residentStart = residentBytes();
    flood_.cpuStart = ownCpuSeconds();
    flood_.lastTick = wallSeconds();
    flood_.armed = true;
    say(host::kArmed);
}

void Host::paneChanged()
{
    ++chunks_;
    if (!flood_.armed || form_->Text4->length() < flood_.characters)
        return;
    FloodReport& report = flood_.report;
    report.chunks = chunks_;
    const double now = wallSeconds();
    flood_.armed = false;
    report.paneCompleteAt = now;
    report.cpuSeconds = ownCpuSeconds() - flood_.cpuStart;
    report.residentGrowth = residentBytes() - flood_.residentStart;
    report.longestClockGapMs = std::max(report.longestClockGapMs, (now - flood_.lastTick) * 1000);
    say(std::string(host::kFlooded) + ' ' + host::fields(report));
}

void Host::clockTicked()
{
    if (!flood_.armed)
        return;
    const double now = wallSeconds();
    FloodReport& report = flood_.report;
    report.longestClockGapMs = std::max(report.longestClockGapMs, (now - flood_.lastTick) * 1000);
    flood_.lastTick = now;
    ++report.clockTicks;
}

// The log is opened, appended to and closed for every chunk; this repeats
// that for the chunks since the last flood or mark, each of their mean size,
// into a file beside the log, to tell what share of the receiving it takes.
void Host::replay(qint64 bytes)
{
    ReplayReport report;
    report.chunks = std::max<qint64>(chunks_, 1);
    const QByteArray chunk(static_cast<qsizetype>(std::max<qint64>(bytes / report.chunks, 1)), 'x');
    const QString path = QDir(services_.programFolder()).filePath(QStringLiteral("replay.txt"));
    const double wallStart = wallSeconds();
    const double cpuStart = ownCpuSeconds();
    for (qint64 i = 0; i < report.chunks; ++i)
        platform::appendToFile(path, chunk);
    report.wallSeconds = wallSeconds() - wallStart;
    report.cpuSeconds = ownCpuSeconds() - cpuStart;
    QFile::remove(path);
    say(std::string(host::kReplayed) + ' ' + host::fields(report));
}

void Host::quit()
{
    if (form_->receiving == 1)
        form_->Command4_Click();
    else
        loop_.quit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <pty slave path>\n", argv[0]);
        return 2;
    }
    platform::chooseEventDispatcher();  // as the program starts
    QApplication app(argc, argv);
    QApplication::setApplicationName(program::kTitle);
    platform::installFontSubstitutions();
    Host host(QString::fromLocal8Bit(argv[1]));
    const int status = host.run();
    // The request thread may still be blocked on the standard input: end the
    // process here, before anything it could post to goes away.
    std::fflush(nullptr);
    std::_Exit(status);
}
