#pragma once
// The port settings dialog (stub until the dialog lands).

#include "settings/PortTarget.h"

#include <QWidget>

class frmProperties : public QWidget {
    Q_OBJECT
public:
    explicit frmProperties(settings::PortTarget target);
    void Form_Load();

private:
    settings::PortTarget target_;
};
