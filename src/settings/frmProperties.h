#pragma once
// The port settings dialog: a small borderless window, shown without blocking,
// in which the user picks the port number, the line parameters and the flow
// control of the small window's port object. OK applies, stores and shows the
// choice; Cancel closes the dialog with nothing applied.

#include "settings/PortTarget.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace settings {
class DialogButton;
}

class frmProperties : public QWidget {
    Q_OBJECT
public:
    explicit frmProperties(settings::PortTarget target);

    // The load step: centre on the screen, fill the lists and select the
    // settings now in force on the port object.
    void Form_Load();
    void LoadPropertySettings();

    // Event handlers.
    void cmdOK_Click();
    void cmdCancel_Click();
    void optFlow_Click(qint16 index);
    void optEcho_Click(qint16 index);

    qint16 flowChoice() const { return flowChoice_; }
    bool echoChoice() const { return echoChoice_; }
    // The left and top edge the load step worked out; the window itself sits
    // at the nearest pixel.
    float leftTwips() const { return leftTwips_; }
    float topTwips() const { return topTwips_; }

    // Controls.
    QWidget* fraSettings;
    QGroupBox* Frame5;
    std::array<QRadioButton*, 4> optFlow;
    QGroupBox* Frame1;
    QComboBox* cboSpeed;
    QGroupBox* fraConnection;
    QComboBox* cboStopBits;
    QComboBox* cboParity;
    QComboBox* cboDataBits;
    QLabel* Label5;
    QLabel* Label4;
    QLabel* Label3;
    QComboBox* cboPort;
    QLabel* Label1;
    QGroupBox* Frame7;
    std::array<QRadioButton*, 2> optEcho;
    settings::DialogButton* cmdOK;
    settings::DialogButton* cmdCancel;

signals:
    // OK has applied the choice, or Cancel was pressed: the dialog is to go,
    // and the next showing loads it anew.
    void unloadRequested();
    // OK is about to close the open port to change its number: what the port
    // has already read is to reach the daily log (and the pane) first.
    void portClosing();

protected:
    // Enter presses cmdOK, except on cmdCancel; Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;
    // Closed by the window manager (Alt+F4, a taskbar's close): as Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void orderTabs();
    void bindEvents();

    settings::PortTarget target_;
    QButtonGroup* flowGroup_;
    QButtonGroup* echoGroup_;
    qint16 flowChoice_ = 0;
    bool echoChoice_ = false;
    float leftTwips_ = 0;
    float topTwips_ = 0;
};
