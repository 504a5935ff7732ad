#include "terminal/TerminalView.h"

#include "common/Boxes.h"
#include "common/Program.h"
#include "common/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "platform/EventLoop.h"
#include "platform/Fonts.h"
#include "platform/SerialControl.h"
#include "platform/Services.h"
#include "platform/Shapes.h"
#include "platform/Shell.h"
#include "platform/ShortText.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "terminal/CharacterCount.h"
#include "terminal/LogFileName.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <new>
#include <optional>

namespace terminal {

namespace {

const QString kCarriageReturn = QString(QChar(13));

// A chunk smaller than this is a trickle: what follows it within a millisecond
// is gathered into the next chunk, so that a slow device sending byte by byte
// costs a wake-up, a log append and a pane append a millisecond, not a byte.
// A faster stream comes in larger chunks and is taken as it comes.
constexpr qsizetype kTrickleBelow = 4096;

// A stored text that is no number is refused as the port object refuses a
// value; a number outside the range is left to the port object to refuse.
template <typename Number>
Number storedNumber(const QString& text, std::optional<Number> number, const QString& what, int first, int last)
{
    if (!number) {
        throw platform::SerialError(
            QStringLiteral("The stored %1 \"%2\" is not a number from %3 to %4.")
                .arg(what, platform::shortened(text), QString::number(first), QString::number(last)));
    }
    return *number;
}

}  // namespace

TerminalView::TerminalView(DailyLog& log, ViewTraits traits, Qt::WindowFlags flags)
    : QWidget(nullptr, flags),
      Text1(new QLineEdit(this)),
      Label2(new QLabel(this)),
      Label4(new QLabel(this)),
      Label6(new QLabel(this)),
      Label8(new QLabel(this)),
      Label10(new QLabel(this)),
      Shape5(new platform::Shape(platform::Shape::Filled, palette::kGrey, this)),
      Shape6(new platform::Shape(platform::Shape::Filled, palette::kGrey, this)),
      Text4(new ReceivePane(this)),
      Text2(new platform::LineTextBox(this)),
      MSComm1(new platform::SerialControl(this)),
      Timer1(platform::makeTimer(this, 51)),
      Timer2(platform::makeTimer(this, 100)),
      Timer3(platform::makeTimer(this, 200)),
      traits_(std::move(traits)),
      session_(*MSComm1, log, *this)
{
    Text1->hide();
    Label2->hide();
    Label6->hide();
    // The pane and the send line look alike in both views; each view places
    // them, and gives its send line its text colour.
    Text4->setFont(platform::songFont(12, platform::FontWeight::Bold));
    platform::setTextColor(Text4, palette::kOrange);
    platform::setBackgroundColor(Text4, palette::kBlack);
    Text2->setFont(platform::songFont(11.25));
    Text2->setFrame(false);
    Text2->setTextMargins(0, 0, 0, 0);
    platform::setBackgroundColor(Text2, palette::kDarkGrey);
}

// --- load step -------------------------------------------------------------

void TerminalView::loadStep()
{
    show();
    applyStoredSettings();
    const QDateTime now = platform::services().clock->now();
    Text1->setText(LogFileName(logDateAtLoad(timeText(now.time()), now.date())));
    hide();
    emit splashRequested();
}

void TerminalView::applyStoredSettings()
{
    using program::SettingsStore;
    // Told once, at the start; every key then reads as its default.
    const QString readFailure = SettingsStore::takeReadFailure();
    if (!readFailure.isEmpty())
        program::showWarning(readFailure + QStringLiteral("\nThe program goes on with the default settings."));
    // A stored value that cannot be used is reported as the dialog reports a
    // refused setting; the port object keeps its previous value.
    const auto apply = [this](const auto& setMember) {
        try {
            setMember();
        } catch (const platform::SerialError& error) {
            program::showWarning(error.text());
        }
    };
    apply([&] { MSComm1->setSettings(SettingsStore::settingsText()); });
    Label2->setText(MSComm1->Settings());

    using platform::SerialControl;
    const QString portText = SettingsStore::commPortText();
    apply([&] {
        MSComm1->setCommPort(storedNumber(portText, SettingsStore::toInt16(portText), QStringLiteral("port number"),
                                          SerialControl::kFirstPort, SerialControl::kLastPort));
    });
    Label4->setText(QString::number(MSComm1->CommPort()));

    const QString flowText = SettingsStore::handshakingText();
    apply([&] {
        MSComm1->setHandshaking(storedNumber(flowText, SettingsStore::toInt32(flowText), QStringLiteral("flow control"),
                                             0, SerialControl::kLastHandshaking));
    });
    Label6->setText(QString::number(MSComm1->Handshaking()));
}

// --- connect, receive, disconnect, rollover -----------------------------------

void TerminalView::connectAndReceive()
{
    if (receiving != 0)
        return;
    receiving = 1;
    const QString statusBefore = Label8->text();
    Label8->setText(traits_.connectedText);
    try {
        session_.open();
    } catch (const platform::SerialError& error) {
        // Back to idle, so the user can pick another port and try again.
        receiving = 0;
        Label8->setText(statusBefore);
        program::showWarning(error.text());
        return;
    }
    platform::Wait wait = platform::Wait::ForAnyEvent;
    for (;;) {
        platform::yieldToEventLoop(wait);
        if (platform::programEnded() || receiving != 1)
            return;
        wait = platform::Wait::ForAnyEvent;
        try {
            wait = receivePass();
        } catch (const std::bad_alloc&) {
            session_.tellOutOfMemory();  // the loop goes on; the next pass may find memory again
        }
    }
}

platform::Wait TerminalView::receivePass()
{
    if (MSComm1->deviceVanished()) {
        endConnection();
        return platform::Wait::ForAnyEvent;
    }
    if (!session_.chunkWaiting())
        return platform::Wait::ForAnyEvent;
    Shape6->setFillColor(palette::kOrange);
    session_.takeChunk();
    return MSComm1->lastInputBytes().size() < kTrickleBelow ? platform::Wait::GatheringInput
                                                            : platform::Wait::ForAnyEvent;
}

QString TerminalView::logPath() const { return Text1->text().trimmed(); }

void TerminalView::showChunk(const platform::DecodedText& chunk) { Text4->appendChunk(chunk); }

void TerminalView::disconnectPort()
{
    if (receiving != 1)
        return;
    if (MSComm1->PortOpen() || MSComm1->deviceVanished())
        endConnection();
    else
        receiving = 0;
}

void TerminalView::endConnection()
{
    receiving = 0;
    const bool vanished = MSComm1->deviceVanished();
    const QString vanishedText = vanished ? MSComm1->vanishedText() : QString();
    session_.closeAfterTaking(ReceiveSession::LogAndPane);
    Label8->setText(traits_.disconnectedText);
    if (vanished)
        program::showNotice(vanishedText);
}

void TerminalView::takeWhatThePortHasRead() { session_.takeWhatWasRead(ReceiveSession::LogAndPane); }

void TerminalView::rolloverCheck()
{
    const QDateTime now = platform::services().clock->now();
    if (isRolloverTime(now.time()))
        Text1->setText(LogFileName(now.date()));
}

// --- sending -----------------------------------------------------------------

void TerminalView::sendCommand()
{
    if (receiving != 1)
        return;
    Shape6->setFillColor(palette::kGreen);
    const QString line = Text2->text();
    countCharacters(characterCount(line) + 1);
    if (!line.isEmpty() || traits_.sendsEmptyLine) {
        try {
            MSComm1->setOutput(line + kCarriageReturn);
        } catch (const platform::SerialError&) {
            // No modal box here: a receive loop may be running underneath.
            QApplication::beep();
            return;
        }
    }
    Text2->clear();
}

void TerminalView::enterCommand()
{
    if (receiving != 1)
        return;
    try {
        MSComm1->setOutput(kCarriageReturn);
    } catch (const platform::SerialError&) {
        QApplication::beep();
        return;
    }
    Shape6->setFillColor(palette::kGreen);
}

void TerminalView::sendLineKeyPress(int characterCode)
{
    if (characterCode == 13)
        sendCommand();
}

// --- clock and lamps ---------------------------------------------------------

void TerminalView::clockTick()
{
    if (receiving == 0 && Label10->text() != traits_.idleClockText)
        Label10->setText(traits_.idleClockText);
    if (receiving != 1)
        return;
    stopwatch_.tick();
    const QString text = stopwatch_.text();
    if (Label10->text() != text)
        Label10->setText(text);
    clockTextShown(Label10->text());
}

void TerminalView::heartbeatTick()
{
    Shape5->setFillColor(palette::kBlack);
    if (++blinkCount == 6) {
        blinkCount = 0;
        Shape5->setFillColor(palette::kDarkRed);
    }
}

void TerminalView::activityLampOff() { Shape6->setFillColor(palette::kBlack); }

// --- view switch ---------------------------------------------------------------

void TerminalView::sendLineChanged()
{
    const QString line = Text2->text();
    bool match = false;
    for (const QString& keyword : traits_.keywords)
        match = match || line == keyword;
    if (match)
        switchToOtherView();
}

void TerminalView::switchToOtherView()
{
    disconnectPort();
    if (MSComm1->PortOpen())
        session_.closeAfterTaking(ReceiveSession::LogAndPane);
    emit otherViewRequested();
    hide();
}

// --- the window's small commands -------------------------------------------------

void TerminalView::caretToEnd() { Text4->setCaretPosition(Text4->length()); }

void TerminalView::clearPane() { Text4->setText(QString()); }

void TerminalView::runProgramMessage() { program::showMessage(traits_.runProgramText); }

void TerminalView::bannerLink()
{
    // The address goes to the opener as its one argument; anything but a web
    // page (an option, a local file, a script) is not handed on. The window
    // then stays where it is, under the warning.
    const QString address = program::SettingsStore::homePage();
    if (!platform::isWebAddress(address)) {
        program::showWarning(QStringLiteral("The home page \"%1\" is not an http or https address; nothing was opened.")
                                 .arg(platform::shortened(address)));
        return;
    }
    if (!platform::services().shell->run(QStringLiteral("explorer.exe"), address)) {
        program::showWarning(
            QStringLiteral(
                "The home page \"%1\" could not be opened: the desktop's program for web pages did not start.")
                .arg(platform::shortened(address)));
        return;
    }
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

// --- shutdown --------------------------------------------------------------------

void TerminalView::shutdown()
{
    session_.takeWhatWasRead(ReceiveSession::LogOnly);  // the program ends: the pane need not show it
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    platform::endProgram();
}

void TerminalView::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

}  // namespace terminal
