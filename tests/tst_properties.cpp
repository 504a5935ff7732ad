// The port settings dialog: its window, the load step that shows the small
// window's port settings, and OK and Cancel on a pty-backed port.

#include "app/Windows.h"
#include "platform/Centring.h"
#include "platform/Colors.h"
#include "platform/SerialControl.h"
#include "platform/Twips.h"
#include "settings/DialogButton.h"
#include "settings/SettingsText.h"
#include "settings/frmProperties.h"
#include "support/Checked.h"
#include "support/Pty.h"
#include "support/SettingsFaults.h"
#include "support/TestServices.h"
#include "terminal/Form1.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <memory>

using settings::ListSelection;

namespace {

// Has to equal what the test services return for a missing key. An empty string could not stand
// for that, since an empty value can be stored too.
const QString kAbsent = QStringLiteral("<absent>");

// The keys the dialog may write.
const QStringList kPropertyKeys = {QStringLiteral("Settings"), QStringLiteral("CommPort"),
                                   QStringLiteral("Handshaking")};

}  // namespace

// Each test gets fresh services from init(), sets up the port object with givePort() and opens the
// dialog through the windows functions. It then checks four places: the port object, the stored
// keys, Form1's labels and the recorded messages. Window references end with the test, because
// cleanup() destroys the windows.
class PropertiesTest : public QObject {
    Q_OBJECT

private:
    // Owns the settings and the recorded messages of one test. The windows work with it, so it has
    // to outlive them.
    std::unique_ptr<testing::TestServices> services_;

    // Looked up on each call and not kept, since Form1 is destroyed after each test and its port
    // object with it.
    platform::SerialControl& port() { return *windows::form1().MSComm1; }

    // The small window's port object holding the given values, closed.
    void givePort(const QString& settingsText, qint16 number, qint32 flow)
    {
        port().setSettings(settingsText);
        port().setCommPort(number);
        port().setHandshaking(flow);
    }

    // Every test here needs the dialog: one that did not open ends the run.
    frmProperties& showDialog()
    {
        windows::showProperties();
        frmProperties* dialog = windows::propertiesIfOpen();
        // The function returns a reference, so there is nothing to hand back without a dialog, and
        // a failed QVERIFY could end this helper but not its caller. The reference stays valid
        // after the dialog closes, until its deferred deletion runs.
        if (dialog == nullptr)
            qFatal("The port settings dialog did not open.");
        return *dialog;
    }

    // Runs the deletion of a dialog that closed itself.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Reads what has reached the settings store, not what the dialog or the port object holds; a
    // missing key gives kAbsent.
    QString stored(const QString& key) const { return services_->stored(QStringLiteral("Properties"), key); }

    // A failed QCOMPARE marks the test as failed but returns from this helper alone. The caller
    // runs on unless it looks for the failure itself.
    void verifyNothingStored() const
    {
        for (const QString& key : kPropertyKeys)
            QCOMPARE(stored(key), kAbsent);
    }

    // Marks Form1's labels so a test can see whether the dialog wrote them.
    void markLabels()
    {
        windows::form1().Label2->setText(QStringLiteral("L2"));
        windows::form1().Label4->setText(QStringLiteral("L4"));
        windows::form1().Label6->setText(QStringLiteral("L6"));
    }

    // Holds only after markLabels() in the same test, and shows that OK or Cancel left the labels
    // alone.
    void verifyLabelsMarked()
    {
        QCOMPARE(windows::form1().Label2->text(), QStringLiteral("L2"));
        QCOMPARE(windows::form1().Label4->text(), QStringLiteral("L4"));
        QCOMPARE(windows::form1().Label6->text(), QStringLiteral("L6"));
    }

    // The three keys stored, and Form1's labels showing the same values.
    void verifyStoredAndShown(const QString& settingsText, const QString& number, const QString& flow)
    {
        // Label2 goes with Settings, Label4 with CommPort and Label6 with Handshaking.
        QCOMPARE(stored(QStringLiteral("Settings")), settingsText);
        QCOMPARE(stored(QStringLiteral("CommPort")), number);
        QCOMPARE(stored(QStringLiteral("Handshaking")), flow);
        QCOMPARE(windows::form1().Label2->text(), settingsText);
        QCOMPARE(windows::form1().Label4->text(), number);
        QCOMPARE(windows::form1().Label6->text(), flow);
    }

    // Two devices as Com1 and Com2; the port object open on Com1 at 9600,n,8,1
    // (what a pty takes).
    struct TwoDevices {
        // The ptys close with this object, so it has to live as long as the test uses the port.
        testing::Pty first;
        testing::Pty second;
    };
    // Returns false instead of failing the test itself, so the caller has to wrap it in QVERIFY.
    bool openOnFirstOf(TwoDevices& devices)
    {
        if (!devices.first.isValid() || !devices.second.isValid())
            return false;
        // Both mappings are in place before the port opens, so Com1 leads to the first device and
        // a later change to Com2 finds the second.
        devices.first.mapTo(*services_, 1);
        devices.second.mapTo(*services_, 2);
        givePort(QStringLiteral("9600,n,8,1"), 1, 0);
        port().setPortOpen(true);
        // Opening gives no result here, so the state is read back from the port object.
        return port().PortOpen();
    }

    // Closed by the window manager (Alt+F4, a taskbar's close), the dialog
    // gets a close event; that is Cancel too.
    static void closedByCancelOrWindowManager()
    {
        // Shared rows: the _data functions of both closing tests call this, so each of them runs
        // once with cmdCancel and once with a close event.
        QTest::addColumn<bool>("byWindowManager");
        QTest::newRow("cmdCancel") << false;
        QTest::newRow("closed by the window manager") << true;
    }

    // Waits until the port object holds received bytes.
    bool waitForInput(const QByteArray& bytes)
    {
        QSignalSpy arrived(&port(), &platform::SerialControl::dataArrived);
        // The first signal is enough and may stand for part of the bytes. If they came in before
        // the spy was connected, no signal follows and wait() runs out after 3 s; the count then
        // decides.
        return arrived.wait(3000) || port().InBufferCount() >= bytes.size();
    }

private slots:
    // Runs before each test and each data row. The services have to exist before Form1 or the
    // dialog is first asked for.
    void init() { services_ = std::make_unique<testing::TestServices>(); }

    void cleanup()
    {
        // The order matters: the windows go first, then dialogs that closed themselves and still
        // wait for deletion, and the services last, because the windows use them.
        windows::destroyAll();
        flushDeletes();
        services_.reset();
    }

    // --- reading the settings text ---------------------------------------

    void selectionForText_data()
    {
        // The numbers are positions in the dialog's lists, counted from 0, and -1 means no entry
        // is selected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");

        // 2400 is entry 4 after 110, 300, 600 and 1200; e is Even, entry 0; 7 is entry 3 after 4,
        // 5 and 6; one stop bit is entry 0.
        QTest::newRow("defaults") << "2400,e,7,1" << 4 << 0 << 3 << 0;
        // The stop bits need the whole "1.5": stopping at the 1 would select entry 0 instead of
        // entry 1.
        QTest::newRow("1.5 stop bits") << "9600,n,8,1.5" << 6 << 2 << 4 << 1;
        QTest::newRow("six-digit speed") << "115200,o,8,2" << 13 << 1 << 4 << 2;
        QTest::newRow("mark") << "9600,m,8,1" << 6 << 3 << 4 << 0;
        QTest::newRow("space") << "9600,s,8,1" << 6 << 4 << 4 << 0;
        // Parity letters count in lower case alone, the case in which the port object gives its
        // settings back.
        QTest::newRow("upper-case parity") << "9600,E,8,1" << 6 << -1 << 4 << 0;
        QTest::newRow("unknown parity") << "9600,x,8,1" << 6 << -1 << 4 << 0;
        // An unlisted value clears its own list and leaves the other three selections as they are.
        QTest::newRow("speed not listed") << "1234,n,8,1" << -1 << 2 << 4 << 0;
        QTest::newRow("data bits not listed") << "9600,n,9,1" << 6 << 2 << -1 << 0;
        QTest::newRow("stop bits not listed") << "9600,n,8,3" << 6 << 2 << 4 << -1;
        QTest::newRow("empty") << "" << -1 << -1 << -1 << -1;
        // Being a listed value is not enough: 1 is a stop bits entry and n stands for None, yet
        // neither is selected from this text.
        QTest::newRow("two fields") << "1,n" << -1 << -1 << -1 << -1;
        // The fields are not tied to their position: with the speed missing, n, 8 and 1 still
        // select parity, data bits and stop bits.
        QTest::newRow("no speed") << "n,8,1" << -1 << 2 << 4 << 0;
        QTest::newRow("only 1.5") << "1.5" << -1 << -1 << -1 << 1;
        QTest::newRow("only a dot") << "." << -1 << -1 << -1 << -1;
    }

    void selectionForText()
    {
        QFETCH(QString, text);
        QFETCH(int, speed);
        QFETCH(int, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        const ListSelection selection = settings::selectionFor(text);
        QCOMPARE(selection.speed, speed);
        QCOMPARE(selection.parity, parity);
        QCOMPARE(selection.dataBits, dataBits);
        QCOMPARE(selection.stopBits, stopBits);
    }

    void composedText_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("stopBits");
        QTest::addColumn<QString>("text");

        // The parity field is the first letter of the list's entry with its case kept, so "Even"
        // gives E. The lower-case letter seen in stored settings comes from the port object.
        QTest::newRow("upper-case initial") << "9600"
                                            << "Even"
                                            << "8"
                                            << "1"
                                            << "9600,E,8,1";
        QTest::newRow("space parity") << "115200"
                                      << "Space"
                                      << "7"
                                      << "1.5"
                                      << "115200,S,7,1.5";
        // Blanks are dropped wherever they stand in a part: before, after or on both sides.
        QTest::newRow("blanks removed") << " 2400 "
                                        << "Odd"
                                        << " 7"
                                        << "2 "
                                        << "2400,O,7,2";
        // An empty choice leaves its field empty but keeps the commas, so the text still has four
        // fields. Refusing it is left to the port object.
        QTest::newRow("no parity picked") << "9600"
                                          << ""
                                          << "8"
                                          << "1"
                                          << "9600,,8,1";
        QTest::newRow("nothing picked") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << ",,,";
    }

    void composedText()
    {
        QFETCH(QString, speed);
        QFETCH(QString, parity);
        QFETCH(QString, dataBits);
        QFETCH(QString, stopBits);
        QFETCH(QString, text);
        QCOMPARE(settings::composeSettingsText(speed, parity, dataBits, stopBits), text);
    }

    // --- the window ----------------------------------------------------------

    void windowShape()
    {
        frmProperties& dialog = showDialog();
        QVERIFY(dialog.isWindow());
        QCOMPARE(dialog.parentWidget(), nullptr);
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowType(), Qt::Tool);  // no task bar button
        QVERIFY(!dialog.isModal());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("端口设置"));
        // At 15 twips to the pixel, 5715 / 15 = 381 and 3600 / 15 = 240.
        QCOMPARE(dialog.size(), QSize(381, 240));  // 5715 x 3600 twips
        QCOMPARE(dialog.cmdOK->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.cmdCancel->text(), QStringLiteral("取消"));
        QCOMPARE(dialog.Frame7->title(), QStringLiteral("&Echo"));
        // Other tests pick entries with setCurrentText(), which on a list that cannot be edited
        // selects the matching entry and never puts in free text.
        for (QComboBox* list :
             {dialog.cboPort, dialog.cboSpeed, dialog.cboDataBits, dialog.cboParity, dialog.cboStopBits})
            QVERIFY(!list->isEditable());
        // The frames hold their controls where the window's table puts them.
        QCOMPARE(dialog.cboSpeed->parentWidget(), dialog.Frame1);
        QCOMPARE(dialog.cboParity->parentWidget(), dialog.fraConnection);
        QCOMPARE(dialog.optFlow[2]->parentWidget(), dialog.Frame5);
        QCOMPARE(dialog.optEcho[1]->parentWidget(), dialog.Frame7);
        QCOMPARE(dialog.cboPort->parentWidget(), dialog.fraSettings);
        QCOMPARE(dialog.cmdOK->parentWidget(), &dialog);
        QCOMPARE(dialog.cmdOK->geometry(), QRect(320, 160, 49, 71));
    }

    void captionsAndColours()
    {
        frmProperties& d = showDialog();
        // One row of the table below. Colours are written blue, green, red, as platform::bgr()
        // takes them: 0x0080FF is red 255, green 128, blue 0, and 0xFFFF00 is blue and green
        // without red.
        struct Expected {
            const char* name;
            QWidget* control;
            QString caption;
            int text;        // -1: the platform's own
            int background;  // -1: the platform's own
        };
        const Expected table[] = {
            {"window", &d, "端口设置", -1, 0x404040},
            {"fraSettings", d.fraSettings, "", -1, 0x404040},
            {"Frame5", d.Frame5, "协议", 0x0080FF, 0x404040},
            {"Frame1", d.Frame1, "波特率", 0x0080FF, 0x404040},
            {"fraConnection", d.fraConnection, "参数", 0x0080FF, 0x404040},
            {"Frame7", d.Frame7, "&Echo", 0x0080FF, 0x404040},
            {"Label1", d.Label1, "端口", 0x0080FF, 0x404040},
            {"Label3", d.Label3, "数据位:", 0xFFFF00, 0x404040},
            {"Label4", d.Label4, "检校位:", 0xFFFF00, 0x404040},
            {"Label5", d.Label5, "停止位:", 0xFFFF00, 0x404040},
            {"optEcho(0)", d.optEcho[0], "Off", 0xFFFF00, 0x404040},
            {"optEcho(1)", d.optEcho[1], "On", 0xFFFF00, 0x404040},
            {"optFlow(0)", d.optFlow[0], "不使用", 0x0040C0, 0x404040},
            {"optFlow(1)", d.optFlow[1], "握手协议", 0x0040C0, 0x404040},
            {"optFlow(2)", d.optFlow[2], "请求/清除", 0x0040C0, 0x404040},
            {"optFlow(3)", d.optFlow[3], "两者", 0x0040C0, 0x404040},
            {"cboPort", d.cboPort, "", 0xE0E0E0, -1},  // on the desktop's frame colour
            {"cboSpeed", d.cboSpeed, "", 0xE0E0E0, 0x000000},
            {"cboDataBits", d.cboDataBits, "", 0xE0E0E0, 0x000000},
            {"cboParity", d.cboParity, "", 0xE0E0E0, 0x000000},
            {"cboStopBits", d.cboStopBits, "", 0xE0E0E0, 0x000000},
            {"cmdOK", d.cmdOK, "确定", -1, 0x0080FF},
            {"cmdCancel", d.cmdCancel, "取消", -1, 0x0080FF},
        };
        for (const Expected& expected : table) {
            const QWidget* control = expected.control;
            QString caption;
            // The dialog is compared by address first, because its caption is the window title. A
            // combo box matches none of the casts and keeps the empty caption that its row
            // expects.
            if (control == &d)
                caption = d.windowTitle();
            else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
                caption = frame->title();
            else if (const auto* label = qobject_cast<const QLabel*>(control))
                caption = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
                caption = button->text();
            QVERIFY2(caption == expected.caption,
                     qPrintable(
                         QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(expected.name, caption, expected.caption)));
            // A list draws its text on its base, the others on the window.
            const bool list = qobject_cast<const QComboBox*>(control) != nullptr;
            const QPalette palette = control->palette();
            const QColor text = palette.color(list ? QPalette::Text : QPalette::WindowText);
            // The role is asked of the control because it differs between kinds of widget; a fixed
            // role could read a colour that the control does not paint with.
            const QColor background = palette.color(list ? QPalette::Base : control->backgroundRole());
            // A negative entry skips the comparison, since the platform's own colour differs from
            // desktop to desktop.
            QVERIFY2(expected.text < 0 || text == platform::bgr(expected.text),
                     qPrintable(QStringLiteral("%1's text colour is %2").arg(expected.name, text.name())));
            // The palette alone is not enough: without autoFillBackground Qt does not fill the
            // widget with its background colour, and the expected one might not be seen.
            QVERIFY2(expected.background < 0 ||
                         (control->autoFillBackground() && background == platform::bgr(expected.background)),
                     qPrintable(QStringLiteral("%1's background is %2").arg(expected.name, background.name())));
        }
    }

    void listsHoldTheirEntriesInOrder_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries");
        // The position is the port number minus one, so Com1 is entry 0 and Com16 entry 15. OK
        // turns the position back into a number the same way.
        QTest::newRow("cboPort") << "cboPort"
                                 << QStringList{"Com1", "Com2",  "Com3",  "Com4",  "Com5",  "Com6",  "Com7",  "Com8",
                                                "Com9", "Com10", "Com11", "Com12", "Com13", "Com14", "Com15", "Com16"};
        // The order fixes the positions that selectionForText expects, such as 9600 at 6 and
        // 115200 at 13.
        QTest::newRow("cboSpeed") << "cboSpeed" << QStringList{"110",   "300",    "600",    "1200",  "2400",  "4800",
                                                               "9600",  "14400",  "19200",  "28800", "38400", "56000",
                                                               "57600", "115200", "128000", "256000"};
        QTest::newRow("cboDataBits") << "cboDataBits" << QStringList{"4", "5", "6", "7", "8"};
        QTest::newRow("cboParity") << "cboParity" << QStringList{"Even", "Odd", "None", "Mark", "Space"};
        QTest::newRow("cboStopBits") << "cboStopBits" << QStringList{"1", "1.5", "2"};
    }
    void listsHoldTheirEntriesInOrder()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        frmProperties& dialog = showDialog();
        // The data rows are made before any dialog exists, so they carry names, which are matched
        // to the widgets here. at() throws on a name that is not in the map.
        const std::map<QString, QComboBox*> lists = {
            {"cboPort", dialog.cboPort},     {"cboSpeed", dialog.cboSpeed},       {"cboDataBits", dialog.cboDataBits},
            {"cboParity", dialog.cboParity}, {"cboStopBits", dialog.cboStopBits},
        };
        QComboBox* const combo = lists.at(list);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, entries);
    }

    void tabOrder()
    {
        frmProperties& dialog = showDialog();
        const QList<QWidget*> expected = {dialog.optFlow[3], dialog.optFlow[2],  dialog.optFlow[1], dialog.optFlow[0],
                                          dialog.cboSpeed,   dialog.cboStopBits, dialog.cboParity,  dialog.cboDataBits,
                                          dialog.cboPort,    dialog.optEcho[0],  dialog.optEcho[1], dialog.cmdOK,
                                          dialog.cmdCancel};
        QList<QWidget*> visited;
        QWidget* widget = dialog.optFlow[3];
        // The focus chain is a ring, so the walk ends when it is back at its start. It also passes
        // through widgets that Tab skips, such as frames and labels, which the focus policy
        // filters out.
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                visited.append(widget);
            widget = widget->nextInFocusChain();
        } while (widget != dialog.optFlow[3]);
        QCOMPARE(visited, expected);
    }

    void centredWithHalfTwip()
    {
        // Half of what is left over on each side: (19200 - 5715) / 2 = 6742.5 and (14400 - 3600) /
        // 2 = 5400.
        const QPointF place = platform::centredPlace(QSizeF(19200, 14400), QSizeF(5715, 3600));
        QCOMPARE(place.x(), 6742.5);
        QCOMPARE(place.y(), 5400.0);

        // On the screen at hand: the load step keeps the exact place and the
        // window sits at the nearest pixel.
        frmProperties& dialog = showDialog();
        const QPointF expected = platform::centredPlace(platform::screenSizeTwips(), QSizeF(5715, 3600));
        // The dialog keeps its place as float, so the expected double is narrowed in the same way
        // before the two are compared.
        QCOMPARE(dialog.leftTwips(), static_cast<float>(expected.x()));
        QCOMPARE(dialog.topTwips(), static_cast<float>(expected.y()));
        QCOMPARE(dialog.pos(), QPoint(platform::twipsToPixels(expected.x()), platform::twipsToPixels(expected.y())));
    }

    // --- the load step -------------------------------------------------------

    void loadShowsPortSettings_data()
    {
        QTest::addColumn<QString>("settingsText");
        QTest::addColumn<int>("portNumber");
        QTest::addColumn<int>("flow");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("stopBits");
        QTest::addColumn<QString>("portEntry");
        QTest::addColumn<QString>("flowCaption");

        // These are the values that other tests meet when they open the dialog without calling
        // givePort() first.
        QTest::newRow("first run") << "2400,e,7,1" << 1 << 0 << "2400"
                                   << "Even"
                                   << "7"
                                   << "1"
                                   << "Com1"
                                   << "不使用";
        QTest::newRow("1.5 stop bits") << "9600,n,5,1.5" << 1 << 0 << "9600"
                                       << "None"
                                       << "5"
                                       << "1.5"
                                       << "Com1"
                                       << "不使用";
        // The upper ends: port 16 is the last entry, at position 15, and flow control 3 the last
        // option.
        QTest::newRow("port 16, both") << "115200,o,8,2" << 16 << 3 << "115200"
                                       << "Odd"
                                       << "8"
                                       << "2"
                                       << "Com16"
                                       << "两者";
        QTest::newRow("mark, xon/xoff") << "9600,m,8,1" << 2 << 1 << "9600"
                                        << "Mark"
                                        << "8"
                                        << "1"
                                        << "Com2"
                                        << "握手协议";
        QTest::newRow("space, rts/cts") << "9600,s,8,1" << 3 << 2 << "9600"
                                        << "Space"
                                        << "8"
                                        << "1"
                                        << "Com3"
                                        << "请求/清除";
        // The speed list shows nothing for 1234, while the other three fields are still taken from
        // the text.
        QTest::newRow("speed not listed") << "1234,n,8,1" << 4 << 0 << ""
                                          << "None"
                                          << "8"
                                          << "1"
                                          << "Com4"
                                          << "不使用";
    }

    void loadShowsPortSettings()
    {
        QFETCH(QString, settingsText);
        QFETCH(int, portNumber);
        QFETCH(int, flow);
        QFETCH(QString, speed);
        QFETCH(QString, parity);
        QFETCH(QString, dataBits);
        QFETCH(QString, stopBits);
        QFETCH(QString, portEntry);
        QFETCH(QString, flowCaption);
        // The port has to hold its values before the dialog opens, since the load step reads them
        // once.
        givePort(settingsText, static_cast<qint16>(portNumber), flow);

        frmProperties& dialog = showDialog();
        QCOMPARE(dialog.cboSpeed->currentText(), speed);
        // An entry with empty text would look the same, so the position -1 confirms that nothing
        // is selected.
        if (dialog.cboSpeed->currentText().isEmpty())
            QCOMPARE(dialog.cboSpeed->currentIndex(), -1);
        QCOMPARE(dialog.cboParity->currentText(), parity);
        QCOMPARE(dialog.cboDataBits->currentText(), dataBits);
        QCOMPARE(dialog.cboStopBits->currentText(), stopBits);
        QCOMPARE(dialog.cboPort->currentText(), portEntry);
        QCOMPARE(dialog.cboPort->currentIndex(), portNumber - 1);

        // The flow value serves directly as the position of the option button, from 0 to 3.
        QVERIFY(dialog.optFlow[static_cast<size_t>(flow)]->isChecked());
        QCOMPARE(dialog.optFlow[static_cast<size_t>(flow)]->text(), flowCaption);
        QCOMPARE(dialog.flowChoice(), static_cast<qint16>(flow));
        // Echo shows Off in each row, whatever the port holds.
        QVERIFY(dialog.optEcho[0]->isChecked());
        QCOMPARE(dialog.optEcho[0]->text(), QStringLiteral("Off"));
        QCOMPARE(dialog.echoChoice(), false);
    }

    void optionClicksKeepChoices()
    {
        frmProperties& dialog = showDialog();
        dialog.optFlow[2]->click();
        QCOMPARE(dialog.flowChoice(), qint16(2));
        // Option 0 was checked by the load step, so it has to give way when option 2 is clicked.
        QVERIFY(!dialog.optFlow[0]->isChecked());
        dialog.optEcho[1]->click();
        QCOMPARE(dialog.echoChoice(), true);
        dialog.optEcho[0]->click();
        QCOMPARE(dialog.echoChoice(), false);
    }

    void showingWhileOpenKeepsPicks()
    {
        frmProperties& dialog = showDialog();
        dialog.cboSpeed->setCurrentIndex(0);
        dialog.cboPort->setCurrentIndex(9);
        dialog.optFlow[3]->click();
        dialog.optEcho[1]->click();
        givePort(QStringLiteral("19200,o,8,2"), 5, 1);  // changes in force meanwhile are not followed

        // The second call must bring back the same window without running the load step again.
        windows::showProperties();
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
        QCOMPARE(dialog.cboSpeed->currentText(), QStringLiteral("110"));
        QCOMPARE(dialog.cboPort->currentText(), QStringLiteral("Com10"));
        // Parity was not touched after loading, so it still shows the Even it was loaded with,
        // although the port has changed to odd.
        QCOMPARE(dialog.cboParity->currentText(), QStringLiteral("Even"));
        QCOMPARE(dialog.flowChoice(), qint16(3));
        QCOMPARE(dialog.echoChoice(), true);
        // A second load step into the same lists would show here as 32 entries.
        QCOMPARE(dialog.cboPort->count(), 16);
        QCOMPARE(dialog.cboSpeed->count(), 16);
    }

    void reopenedAfterCancelLoadsAfresh_data() { closedByCancelOrWindowManager(); }
    void reopenedAfterCancelLoadsAfresh()
    {
        QFETCH(bool, byWindowManager);
        // Usable after closing because the deletion is deferred, but not after flushDeletes()
        // below, where the object is gone.
        frmProperties& first = showDialog();
        first.cboSpeed->setCurrentIndex(0);
        first.optEcho[1]->click();
        // close() returns true only if the dialog accepted the close event, so a refusal fails
        // here.
        if (byWindowManager)
            QVERIFY(first.close());
        else
            first.cmdCancel_Click();
        // A closed dialog must be forgotten at once, before its object is deleted; otherwise the
        // next call would show the old window again.
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QVERIFY(first.isHidden());
        flushDeletes();

        givePort(QStringLiteral("19200,o,8,2"), 5, 1);
        frmProperties& second = showDialog();
        // Full lists with no doubled entries show that the load step has filled a new window.
        QCOMPARE(second.cboPort->count(), 16);
        QCOMPARE(second.cboSpeed->count(), 16);
        QCOMPARE(second.cboDataBits->count(), 5);
        QCOMPARE(second.cboParity->count(), 5);
        QCOMPARE(second.cboStopBits->count(), 3);
        QCOMPARE(second.cboSpeed->currentText(), QStringLiteral("19200"));
        QCOMPARE(second.cboParity->currentText(), QStringLiteral("Odd"));
        QCOMPARE(second.cboPort->currentText(), QStringLiteral("Com5"));
        QCOMPARE(second.flowChoice(), qint16(1));
        // The On picked in the first dialog is not carried over.
        QCOMPARE(second.echoChoice(), false);
    }

    // --- keys ------------------------------------------------------------------

    void enterAndEscape_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("stores");

        // Enter works as OK from a list, an option and the OK button; only focus on Cancel turns
        // it into Cancel. That is why closing and storing have separate columns.
        QTest::newRow("Enter on a list") << "cboSpeed" << int(Qt::Key_Return) << true << true;
        QTest::newRow("keypad Enter on an option") << "optFlow1" << int(Qt::Key_Enter) << true << true;
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << true << true;
        QTest::newRow("Enter on Cancel") << "cmdCancel" << int(Qt::Key_Return) << true << false;
        // Esc does nothing at all, where a plain QDialog would close.
        QTest::newRow("Esc on a list") << "cboSpeed" << int(Qt::Key_Escape) << false << false;
        QTest::newRow("Esc on OK") << "cmdOK" << int(Qt::Key_Escape) << false << false;
    }

    void enterAndEscape()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(bool, stores);
        // Values the port object accepts, so OK can go through and store this same text.
        givePort(QStringLiteral("9600,n,8,1"), 1, 0);
        frmProperties& dialog = showDialog();
        QWidget* target = focus == QLatin1String("cboSpeed")   ? static_cast<QWidget*>(dialog.cboSpeed)
                          : focus == QLatin1String("optFlow1") ? static_cast<QWidget*>(dialog.optFlow[1])
                          : focus == QLatin1String("cmdOK")    ? static_cast<QWidget*>(dialog.cmdOK)
                                                               : static_cast<QWidget*>(dialog.cmdCancel);
        target->setFocus();
        // Asks the dialog and not the application, because QWidget::focusWidget() answers even
        // when the window system has not made the window active.
        QCOMPARE(dialog.focusWidget(), target);

        QTest::keyClick(target, static_cast<Qt::Key>(key));
        QCOMPARE(windows::propertiesIfOpen() == nullptr, closes);
        QCOMPARE(stored(QStringLiteral("Settings")), stores ? QStringLiteral("9600,n,8,1") : kAbsent);
        QVERIFY(services_->messages.shown.empty());
    }

    // --- OK and Cancel -------------------------------------------------------

    void okWithNothingChanged()
    {
        testing::Pty device;
        QVERIFY(device.isValid());
        device.mapTo(*services_, 1);
        givePort(QStringLiteral("9600,n,8,1"), 1, 0);
        port().setPortOpen(true);
        const QByteArray waiting("abc");
        QVERIFY(device.write(waiting));
        QVERIFY(waitForInput(waiting));
        // Taken before the dialog opens, to compare with after OK. A zero would prove nothing,
        // hence the check that follows.
        const qint16 waitingCount = port().InBufferCount();
        QVERIFY(waitingCount > 0);
        // The values stay the same, so marks are needed to see that OK writes the labels even
        // then.
        markLabels();

        frmProperties& dialog = showDialog();
        // Goes through the button itself, so the connection from the button to its handler is
        // tested too.
        dialog.cmdOK->click();

        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QVERIFY(services_->messages.shown.empty());
        // Neither closed nor reopened: what was waiting still waits.
        QVERIFY(port().PortOpen());
        QCOMPARE(port().InBufferCount(), waitingCount);
        CHECKED(verifyStoredAndShown(QStringLiteral("9600,n,8,1"), QStringLiteral("1"), QStringLiteral("0")));
    }

    void okNewNumberWhileOpen()
    {
        TwoDevices devices;
        QVERIFY(openOnFirstOf(devices));
        const QByteArray waiting("old");
        QVERIFY(devices.first.write(waiting));
        QVERIFY(waitForInput(waiting));

        frmProperties& dialog = showDialog();
        // Entry 1 is Com2, the second device.
        dialog.cboPort->setCurrentIndex(1);
        dialog.cboSpeed->setCurrentText(QStringLiteral("19200"));
        dialog.cmdOK_Click();

        QVERIFY(services_->messages.shown.empty());
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QCOMPARE(port().CommPort(), qint16(2));
        QVERIFY(port().PortOpen());
        // Closed for the change: what waited from the old device is gone.
        QCOMPARE(port().InBufferCount(), qint16(0));
        // The dialog puts the text together with a capital N from "None"; the port object gives it
        // back in lower case.
        QCOMPARE(port().Settings(), QStringLiteral("19200,n,8,1"));
        port().setOutput(QStringLiteral("new"));
        QByteArray received;
        // The bytes may come in pieces, so each try adds what is there until three have arrived or
        // 3 s have passed.
        QTRY_VERIFY_WITH_TIMEOUT((received += devices.second.readAvailable()).size() >= 3, 3000);
        QCOMPARE(received, QByteArray("new"));
        // Nothing may reach the device that was open before.
        QCOMPARE(devices.first.readAvailable(), QByteArray());
        QCOMPARE(stored(QStringLiteral("CommPort")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("Settings")), QStringLiteral("19200,n,8,1"));
    }

    void okNewNumberThatCannotOpen()
    {
        testing::Pty device;
        QVERIFY(device.isValid());
        device.mapTo(*services_, 1);
        // Com3 leads to a path that does not exist, so the number itself is accepted and the
        // opening fails.
        services_->store(QStringLiteral("Ports"), QStringLiteral("Com3"), QStringLiteral("/nonexistent/tty3"));
        givePort(QStringLiteral("9600,n,8,1"), 1, 0);
        port().setPortOpen(true);
        markLabels();

        frmProperties& dialog = showDialog();
        dialog.cboPort->setCurrentIndex(2);
        dialog.cmdOK_Click();

        // One message for one failure: the steps after it may not report again.
        QCOMPARE(services_->messages.shown.size(), size_t(1));
        const testing::RecordedMessage& warning = services_->messages.shown.front();
        QVERIFY(!warning.text.isEmpty());
        QCOMPARE(warning.title, QStringLiteral("Quorrel"));
        QCOMPARE(warning.icon, platform::MessageIcon::Exclamation);
        // The number goes back to the one before the change, although the port stays closed.
        QCOMPARE(port().CommPort(), qint16(1));
        QVERIFY(!port().PortOpen());  // not opened again on the old number
        QCOMPARE(port().Settings(), QStringLiteral("9600,n,8,1"));
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        // The dialog stays open after a failure, so the user can change the choice and press OK
        // again.
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.cboPort->currentText(), QStringLiteral("Com3"));  // the user's choice stays
    }

    void okPortNumberRefusedOnAnOpenPortLeavesItClosed()
    {
        TwoDevices devices;
        QVERIFY(openOnFirstOf(devices));
        markLabels();

        frmProperties& dialog = showDialog();
        dialog.cboPort->setCurrentIndex(-1);  // no number picked: 0, which the port object refuses
        dialog.cmdOK_Click();

        QCOMPARE(services_->messages.shown.size(), size_t(1));
        QVERIFY(!services_->messages.shown.front().text.isEmpty());
        // The refusal leaves the port object with its old number, so only its open state has
        // changed.
        QCOMPARE(port().CommPort(), qint16(1));
        QVERIFY(!port().PortOpen());  // closed for the change, and not opened again
        QCOMPARE(port().Settings(), QStringLiteral("9600,n,8,1"));
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
    }

    void okRefusedHandshakingKeepsTheSettingsAndStoresNothing()
    {
        markLabels();
        frmProperties& dialog = showDialog();
        dialog.cboSpeed->setCurrentText(QStringLiteral("9600"));
        // The options stand for 0 to 3, so the value is passed to the handler directly; no click
        // could produce it.
        dialog.optFlow_Click(4);  // a flow control the port object refuses
        dialog.cmdOK_Click();

        QCOMPARE(services_->messages.shown.size(), size_t(1));
        QVERIFY(!services_->messages.shown.front().text.isEmpty());
        // The settings are applied before the flow control, so the new speed stays in force when
        // the flow control is refused. Storing comes after both and is not reached.
        QCOMPARE(port().Settings(), QStringLiteral("9600,e,7,1"));  // in force
        QCOMPARE(port().Handshaking(), 0);
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
        QVERIFY(dialog.isVisible());
    }

    void okWhileClosedStoresWhatThePortGivesBack()
    {
        markLabels();
        frmProperties& dialog = showDialog();
        // Com3 is mapped to no device. That does not matter, because a closed port is not opened
        // to take a new number.
        dialog.cboPort->setCurrentIndex(2);
        dialog.cboSpeed->setCurrentText(QStringLiteral("19200"));
        dialog.cboParity->setCurrentText(QStringLiteral("Odd"));
        dialog.cboDataBits->setCurrentText(QStringLiteral("7"));
        dialog.cboStopBits->setCurrentText(QStringLiteral("2"));
        dialog.optFlow[2]->click();
        dialog.cmdOK_Click();

        QVERIFY(services_->messages.shown.empty());
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QCOMPARE(port().CommPort(), qint16(3));
        // OK reopens a port that it closed itself, but does not open one that was closed to begin
        // with.
        QVERIFY(!port().PortOpen());
        QCOMPARE(port().Handshaking(), 2);
        // The port object's read-back text, parity letter in lower case.
        CHECKED(verifyStoredAndShown(QStringLiteral("19200,o,7,2"), QStringLiteral("3"), QStringLiteral("2")));
    }

    void okRefusedSettingsKeepsNewNumber()
    {
        TwoDevices devices;
        QVERIFY(openOnFirstOf(devices));
        markLabels();

        frmProperties& dialog = showDialog();
        dialog.cboPort->setCurrentIndex(1);
        // The text becomes "9600,N,4,1", which the port object refuses because of the four data
        // bits. The new number comes first and goes through.
        dialog.cboDataBits->setCurrentText(QStringLiteral("4"));
        dialog.optFlow[1]->click();
        dialog.cmdOK_Click();

        QCOMPARE(services_->messages.shown.size(), size_t(1));
        QVERIFY(!services_->messages.shown.front().text.isEmpty());
        QCOMPARE(port().CommPort(), qint16(2));
        QVERIFY(port().PortOpen());  // reopened on the new number
        QCOMPARE(port().Settings(), QStringLiteral("9600,n,8,1"));
        // Option 1 was picked, but the run ended at the refused settings, before the flow control
        // was applied.
        QCOMPARE(port().Handshaking(), 0);
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        QCOMPARE(windows::propertiesIfOpen(), &dialog);

        // The user mends the choice and tries again: a fresh run, no renumbering.
        dialog.cboDataBits->setCurrentText(QStringLiteral("8"));
        // The option has to go back to 0 as well, or the second run would apply the flow control
        // picked earlier.
        dialog.optFlow[0]->click();
        dialog.cmdOK_Click();
        // The count includes the warning from the first try, so 1 means that the second run added
        // none.
        QCOMPARE(services_->messages.shown.size(), size_t(1));
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QVERIFY(port().PortOpen());
        // The number was changed in the first run but is stored only now, when a run has reached
        // its end.
        QCOMPARE(stored(QStringLiteral("CommPort")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("Settings")), QStringLiteral("9600,n,8,1"));
    }

    void okWhenTheStoreFails_data()
    {
        // Each row is another way for the write to fail, and all of them must end in the same
        // state.
        QTest::addColumn<testing::SettingsFault>("fault");
        QTest::newRow("folder cannot be made") << testing::SettingsFault::FolderInTheWay;
        QTest::newRow("file is a folder") << testing::SettingsFault::FileIsAFolder;
        QTest::newRow("file is a FIFO") << testing::SettingsFault::FileIsAFifo;
        QTest::newRow("read-only filesystem") << testing::SettingsFault::ReadOnlyFilesystem;
        QTest::newRow("full filesystem") << testing::SettingsFault::FullFilesystem;
    }

    void okWhenTheStoreFails()
    {
        QFETCH(testing::SettingsFault, fault);
        testing::SettingsFaultFixture broken(*services_, fault, "[Properties]\nSettings=2400,e,7,1\n");
        // A fault may not be possible to arrange on each machine; the fixture then gives a reason
        // and the row is skipped, not failed.
        if (!broken.skipReason().isEmpty())
            QSKIP(qPrintable(broken.skipReason()));
        // Compared again after OK, to show that the failed save left behind neither a changed nor
        // a half-written file.
        const QByteArray before = broken.snapshot();
        markLabels();

        frmProperties& dialog = showDialog();
        dialog.cboSpeed->setCurrentText(QStringLiteral("19200"));
        dialog.optFlow[1]->click();
        dialog.cmdOK_Click();

        QCOMPARE(services_->messages.shown.size(), size_t(1));
        const testing::RecordedMessage& warning = services_->messages.shown.front();
        // The whole text is compared, so the message has to name both the settings file and the
        // cause that belongs to this fault.
        QCOMPARE(
            warning.text,
            QStringLiteral("Cannot store the settings in %1: %2").arg(services_->settingsFilePath(), broken.reason()));
        QCOMPARE(warning.title, QStringLiteral("Quorrel"));
        QCOMPARE(warning.icon, platform::MessageIcon::Exclamation);
        // A failed save counts as a failed OK: the dialog stays, and the labels, which are written
        // after storing, keep their marks.
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
        QVERIFY(dialog.isVisible());
        verifyLabelsMarked();
        QCOMPARE(broken.snapshot(), before);
        // The port object has taken the choice before the store was tried.
        QCOMPARE(port().Settings(), QStringLiteral("19200,e,7,1"));
        QCOMPARE(port().Handshaking(), 1);
    }

    void okWithNoParityPicked()
    {
        markLabels();
        frmProperties& dialog = showDialog();
        // Leaves the parity field empty, so the text becomes "2400,,7,1", which the port object
        // refuses.
        dialog.cboParity->setCurrentIndex(-1);
        dialog.cmdOK_Click();

        QCOMPARE(services_->messages.shown.size(), size_t(1));
        // The settings from before are still in force; a refused text is not applied in part.
        QCOMPARE(port().Settings(), QStringLiteral("2400,e,7,1"));
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        QCOMPARE(windows::propertiesIfOpen(), &dialog);
    }

    void echoIsNeitherAppliedNorStored()
    {
        frmProperties& dialog = showDialog();
        dialog.optEcho[1]->click();
        dialog.cmdOK_Click();
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        flushDeletes();

        QSettings ini(services_->settingsFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Properties"));
        // The group has to hold the three known keys and no fourth one for echo. Both lists are
        // sorted because childKeys() need not follow the order of writing.
        QStringList keys = ini.childKeys();
        keys.sort();
        QStringList expected = kPropertyKeys;
        expected.sort();
        QCOMPARE(keys, expected);

        // A new dialog is loaded here, so the On picked before would reappear if it had been kept
        // anywhere.
        frmProperties& again = showDialog();
        QVERIFY(again.optEcho[0]->isChecked());
        QCOMPARE(again.echoChoice(), false);
    }

    void cancelAfterChangesAppliesNothing_data() { closedByCancelOrWindowManager(); }

    void cancelAfterChangesAppliesNothing()
    {
        QFETCH(bool, byWindowManager);
        givePort(QStringLiteral("9600,n,8,1"), 1, 0);
        markLabels();
        frmProperties& dialog = showDialog();
        // The picks all differ from the port's values, 1, "9600,n,8,1" and 0, so a change that got
        // through would show below.
        dialog.cboPort->setCurrentIndex(4);
        dialog.cboSpeed->setCurrentText(QStringLiteral("57600"));
        dialog.cboParity->setCurrentText(QStringLiteral("Mark"));
        dialog.optFlow[3]->click();
        dialog.optEcho[1]->click();
        if (byWindowManager)
            QVERIFY(dialog.close());
        else
            dialog.cmdCancel->click();

        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        // Closing hides the dialog and defers its deletion, so the reference can still be asked
        // here.
        QVERIFY(dialog.isHidden());
        QCOMPARE(port().CommPort(), qint16(1));
        QCOMPARE(port().Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(port().Handshaking(), 0);
        CHECKED(verifyNothingStored());
        CHECKED(verifyLabelsMarked());
        // Cancel reports nothing, not even that changes were dropped.
        QVERIFY(services_->messages.shown.empty());
    }
};

QTEST_MAIN(PropertiesTest)
#include "tst_properties.moc"
