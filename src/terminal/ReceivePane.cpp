#include "terminal/ReceivePane.h"

namespace terminal {
// Stub until the pane lands.
ReceivePane::ReceivePane(QWidget* parent) : QAbstractScrollArea(parent) {}
void ReceivePane::appendChunk(const QString&) { emit changed(); }
void ReceivePane::setText(const QString&) { emit changed(); }
QString ReceivePane::text() const { return {}; }
qsizetype ReceivePane::length() const { return 0; }
qsizetype ReceivePane::caretPosition() const { return 0; }
void ReceivePane::setCaretPosition(qsizetype) {}
}  // namespace terminal
