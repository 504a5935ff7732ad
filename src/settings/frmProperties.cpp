#include "settings/frmProperties.h"

#include "common/Boxes.h"
#include "common/Program.h"
#include "common/SettingsStore.h"
#include "platform/Centring.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/SerialControl.h"
#include "platform/Twips.h"
#include "settings/DialogButton.h"
#include "settings/SettingsText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <exception>

using platform::SerialControl;
using platform::setTwipsGeometry;

namespace {

constexpr unsigned int kBackground = palette::kDarkGrey;
constexpr unsigned int kCaptionColor = palette::kOrange;
constexpr unsigned int kFieldLabelColor = palette::kCyan;
constexpr unsigned int kFlowColor = palette::kDarkOrange;
constexpr unsigned int kListText = palette::kLightGrey;
constexpr unsigned int kListBackground = palette::kBlack;
constexpr unsigned int kButtonBackground = palette::kOrange;

// The error state of one run of the OK command. Each step runs through
// attempt(): a step that fails is cut short there, the state is set with the
// failure's text, and the command goes on with its next step.
class ErrorState {
public:
    template <typename Step>
    void attempt(Step&& step)
    {
        try {
            step();
        } catch (const platform::SerialError& error) {
            set(error.text());
        } catch (const std::exception& error) {
            set(QString::fromLocal8Bit(error.what()));
        }
    }
    void set(const QString& text)
    {
        set_ = true;
        text_ = text;
    }
    bool isSet() const { return set_; }
    const QString& text() const { return text_; }

private:
    bool set_ = false;
    QString text_;
};

void setColours(QWidget* widget, unsigned int text, unsigned int background)
{
    platform::setTextColor(widget, text);
    platform::setBackgroundColor(widget, background);
}

// A frame, label or option: its caption in the colour given, on the dialog's background.
template <typename Control>
Control* makeCaptioned(const QString& caption, unsigned int textColor, QWidget* parent)
{
    auto* control = new Control(caption, parent);
    setColours(control, textColor, kBackground);
    return control;
}

QGroupBox* makeFrame(const QString& caption, QWidget* parent)
{
    return makeCaptioned<QGroupBox>(caption, kCaptionColor, parent);
}

// The options of one array, numbered as its indexes.
template <std::size_t count>
QButtonGroup* groupOf(const std::array<QRadioButton*, count>& options, QObject* parent)
{
    auto* group = new QButtonGroup(parent);
    for (std::size_t i = 0; i < count; ++i)
        group->addButton(options[i], static_cast<int>(i));
    return group;
}

// A drop-down list the user can only pick from, in the order of its entries.
QComboBox* makeList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    setColours(list, kListText, kListBackground);
    return list;
}

settings::DialogButton* makeButton(const QString& caption, QWidget* parent)
{
    auto* button = new settings::DialogButton(caption, pictures::kDialogButton, parent);
    button->setFont(platform::songFont(10.5));
    platform::setBackgroundColor(button, kButtonBackground);
    return button;
}

void setCaption(QLabel* label, const QString& caption)
{
    if (label)
        label->setText(caption);
}

}  // namespace

frmProperties::frmProperties(settings::PortTarget target)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), target_(target)
{
    setWindowTitle(program::kDialogCaption);
    setWindowIcon(QIcon(pictures::kDialogIcon));
    platform::setBackgroundColor(this, kBackground);
    setFixedSize(platform::twipsToPixels(5715), platform::twipsToPixels(3600));

    fraSettings = new QWidget(this);
    platform::setBackgroundColor(fraSettings, kBackground);

    Frame5 = makeFrame(QStringLiteral("协议"), fraSettings);
    optFlow[3] = makeCaptioned<QRadioButton>(QStringLiteral("两者"), kFlowColor, Frame5);
    optFlow[2] = makeCaptioned<QRadioButton>(QStringLiteral("请求/清除"), kFlowColor, Frame5);
    optFlow[1] = makeCaptioned<QRadioButton>(QStringLiteral("握手协议"), kFlowColor, Frame5);
    optFlow[0] = makeCaptioned<QRadioButton>(QStringLiteral("不使用"), kFlowColor, Frame5);

    Frame1 = makeFrame(QStringLiteral("波特率"), fraSettings);
    cboSpeed = makeList(Frame1);

    fraConnection = makeFrame(QStringLiteral("参数"), fraSettings);
    cboStopBits = makeList(fraConnection);
    cboParity = makeList(fraConnection);
    cboDataBits = makeList(fraConnection);
    Label5 = makeCaptioned<QLabel>(QStringLiteral("停止位:"), kFieldLabelColor, fraConnection);
    Label4 = makeCaptioned<QLabel>(QStringLiteral("检校位:"), kFieldLabelColor, fraConnection);
    Label3 = makeCaptioned<QLabel>(QStringLiteral("数据位:"), kFieldLabelColor, fraConnection);

    cboPort = makeList(fraSettings);
    // The port list takes the desktop's frame colour as its background.
    platform::setBackgroundColor(cboPort, platform::toBgr(QApplication::palette().color(QPalette::Shadow)));
    Label1 = makeCaptioned<QLabel>(QStringLiteral("端口"), kCaptionColor, fraSettings);

    Frame7 = makeFrame(QStringLiteral("&Echo"), fraSettings);
    optEcho[0] = makeCaptioned<QRadioButton>(QStringLiteral("Off"), kFieldLabelColor, Frame7);
    optEcho[1] = makeCaptioned<QRadioButton>(QStringLiteral("On"), kFieldLabelColor, Frame7);

    cmdOK = makeButton(QStringLiteral("确定"), this);
    cmdCancel = makeButton(QStringLiteral("取消"), this);

    flowGroup_ = groupOf(optFlow, this);
    echoGroup_ = groupOf(optEcho, this);

    layOut();
    orderTabs();
    bindEvents();
}

void frmProperties::layOut()
{
    setTwipsGeometry(fraSettings, 60, 60, 4665, 3495);
    setTwipsGeometry(Frame5, 2880, 1200, 1620, 2130);
    setTwipsGeometry(optFlow[3], 180, 1680, 1155, 255);
    setTwipsGeometry(optFlow[2], 180, 1200, 1300, 255);
    setTwipsGeometry(optFlow[1], 180, 720, 1095, 255);
    setTwipsGeometry(optFlow[0], 180, 240, 855, 255);
    setTwipsGeometry(Frame1, 180, 630, 2340, 870);
    setTwipsGeometry(cboSpeed, 375, 330, 1695, 300);
    setTwipsGeometry(fraConnection, 180, 1560, 2325, 1770);
    setTwipsGeometry(cboStopBits, 1050, 1260, 1140, 300);
    setTwipsGeometry(cboParity, 1050, 810, 1140, 300);
    setTwipsGeometry(cboDataBits, 1080, 330, 1140, 300);
    setTwipsGeometry(Label5, 180, 1320, 630, 180);
    setTwipsGeometry(Label4, 180, 855, 630, 180);
    setTwipsGeometry(Label3, 180, 375, 630, 180);
    setTwipsGeometry(cboPort, 900, 150, 1425, 300);
    setTwipsGeometry(Label1, 240, 120, 360, 180);
    setTwipsGeometry(Frame7, 2880, 120, 1590, 870);
    setTwipsGeometry(optEcho[0], 135, 360, 615, 315);
    setTwipsGeometry(optEcho[1], 795, 420, 555, 195);
    setTwipsGeometry(cmdOK, 4800, 2400, 735, 1065);
    setTwipsGeometry(cmdCancel, 4800, 1320, 735, 1035);
    // The labels fit their captions, keeping their places.
    for (QLabel* label : {Label5, Label4, Label3, Label1})
        label->adjustSize();
}

void frmProperties::orderTabs()
{
    QWidget* const chain[] = {optFlow[3],  optFlow[2], optFlow[1], optFlow[0], cboSpeed, cboStopBits, cboParity,
                              cboDataBits, cboPort,    optEcho[0], optEcho[1], cmdOK,    cmdCancel};
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void frmProperties::bindEvents()
{
    // Selecting an option, by the load as by the user, runs its array's handler.
    connect(flowGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optFlow_Click(static_cast<qint16>(id));
    });
    connect(echoGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optEcho_Click(static_cast<qint16>(id));
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProperties::cmdCancel_Click);
}

void frmProperties::Form_Load()
{
    const QPointF place = platform::centredPlace(
        platform::screenSizeTwips(), QSizeF(platform::outerTwipsWidth(this), platform::outerTwipsHeight(this)));
    leftTwips_ = static_cast<float>(place.x());
    topTwips_ = static_cast<float>(place.y());
    platform::setTwipsLeft(this, leftTwips_);
    platform::setTwipsTop(this, topTwips_);
    fraSettings->raise();
    LoadPropertySettings();
}

void frmProperties::LoadPropertySettings()
{
    for (int port = SerialControl::kFirstPort; port <= SerialControl::kLastPort; ++port)
        cboPort->addItem(QStringLiteral("Com") + QString::number(port));
    cboSpeed->addItems(settings::speedEntries());
    cboDataBits->addItems(settings::dataBitsEntries());
    cboParity->addItems(settings::parityEntries());
    cboStopBits->addItems(settings::stopBitsEntries());

    // A value that matches no entry (only a settings file edited by hand can
    // bring one) leaves its list with nothing selected.
    const SerialControl& port = *target_.port;
    const settings::ListSelection selection = settings::selectionFor(port.Settings());
    cboSpeed->setCurrentIndex(selection.speed);
    cboParity->setCurrentIndex(selection.parity);
    cboDataBits->setCurrentIndex(selection.dataBits);
    cboStopBits->setCurrentIndex(selection.stopBits);

    const qint16 portNumber = port.CommPort();
    cboPort->setCurrentIndex(portNumber >= SerialControl::kFirstPort && portNumber <= SerialControl::kLastPort
                                 ? portNumber - SerialControl::kFirstPort
                                 : -1);

    const qint32 flow = port.Handshaking();
    if (flow >= 0 && flow < static_cast<qint32>(optFlow.size()))
        optFlow[static_cast<size_t>(flow)]->setChecked(true);
    optEcho[0]->setChecked(true);
}

void frmProperties::optFlow_Click(qint16 index) { flowChoice_ = index; }

void frmProperties::optEcho_Click(qint16 index) { echoChoice_ = index == 1; }

void frmProperties::cmdOK_Click()
{
    SerialControl& port = *target_.port;
    ErrorState error;
    // A warning box that fails does not keep the command from ending.
    auto warn = [&] {
        const QString text = error.text();
        error.attempt([&] { program::showWarning(text); });
    };

    qint16 oldPort = 0;
    error.attempt([&] { oldPort = port.CommPort(); });
    qint16 newPort = 0;
    error.attempt([&] { newPort = static_cast<qint16>(cboPort->currentIndex() + SerialControl::kFirstPort); });

    if (newPort != oldPort) {
        bool reopen = false;
        // A port whose state cannot be read is treated as open.
        bool wasOpen = true;
        error.attempt([&] { wasOpen = port.PortOpen(); });
        if (wasOpen) {
            error.attempt([&] {
                emit portClosing();
                port.setPortOpen(false);
                reopen = true;
            });
        }
        error.attempt([&] { port.setCommPort(newPort); });
        if (!error.isSet() && reopen)
            error.attempt([&] { port.setPortOpen(true); });
        if (error.isSet()) {
            warn();
            error.attempt([&] { port.setCommPort(oldPort); });
            return;
        }
    }

    error.attempt([&] {
        port.setSettings(settings::composeSettingsText(cboSpeed->currentText(), cboParity->currentText(),
                                                       cboDataBits->currentText(), cboStopBits->currentText()));
    });
    if (error.isSet()) {
        warn();
        return;
    }

    error.attempt([&] { port.setHandshaking(static_cast<qint32>(flowChoice_)); });
    if (error.isSet()) {
        warn();
        return;
    }

    // What is stored and shown is what the port object gives back. Settings
    // that did not reach the disk would come back changed at the next start:
    // that is an error of OK as a refused setting is, and the dialog stays
    // open (the port object keeps the values it has taken).
    error.attempt([&] {
        const QString failure =
            program::SettingsStore::saveProperties(port.Settings(), port.CommPort(), port.Handshaking());
        if (!failure.isEmpty())
            error.set(failure);
    });
    if (error.isSet()) {
        warn();
        return;
    }

    // From here on a failing step is passed over without a report.
    error.attempt([&] { setCaption(target_.settingsLabel, port.Settings()); });
    error.attempt([&] { setCaption(target_.portLabel, QString::number(port.CommPort())); });
    error.attempt([&] { setCaption(target_.flowLabel, QString::number(port.Handshaking())); });

    emit unloadRequested();
}

void frmProperties::cmdCancel_Click() { emit unloadRequested(); }

void frmProperties::closeEvent(QCloseEvent* event)
{
    // Only hidden, the dialog would show the abandoned picks at the next
    // showing, and OK would then apply them.
    cmdCancel_Click();
    event->accept();
}

void frmProperties::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == cmdCancel)
            cmdCancel->click();
        else
            cmdOK->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
