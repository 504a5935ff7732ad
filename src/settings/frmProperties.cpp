#include "settings/frmProperties.h"

frmProperties::frmProperties(settings::PortTarget target) : QWidget(nullptr), target_(target) {}
void frmProperties::Form_Load() {}
