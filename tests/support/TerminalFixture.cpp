/*
 * Sets up a terminal view on a pty and steers it through its own click handlers. The small window
 * is loaded in either case; for the large view the second window is shown on top of that, and view
 * refers to the one under test. Connecting blocks until the receive loop ends, so receiveWhile
 * hands it to the script runner.
 */
#include "support/TerminalFixture.h"

#include "app/Windows.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace testing {

namespace {
Form1& loadedForm1(TestServices& services, const Pty& pty)
{
    // The port mapping and the settings must be in the store before Form_Load, which applies them.
    pty.mapTo(services, 1);
    // A pty takes 8 data bits and no parity only.
    services.store(QStringLiteral("Properties"), QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    Form1& form = windows::form1();
    form.Form_Load();
    return form;
}

Form3* shownForm3(View shown)
{
    if (shown != View::Large)
        return nullptr;
    windows::showForm3();
    return windows::form3IfLoaded();
}
}  // namespace

void addViewRows()
{
    QTest::addColumn<View>("view");
    for (const auto& [view, name] : kViews)
        QTest::newRow(name) << view;
}

void addCountLimitRows(int added)
{
    QTest::addColumn<qint32>("below");
    QTest::addColumn<bool>("counted");
    // With 10 bits to come, a count 9 below the largest value would pass it, and one 10 below
    // lands on it.
    QTest::newRow("would pass the limit: not counted") << qint32(added - 1) << false;
    QTest::newRow("reaches the largest value exactly") << qint32(added) << true;
}

bool showAndSettle(QWidget& window)
{
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    QCoreApplication::sendPostedEvents();
    return exposed;
}

// The members are built in declaration order: the store and the pty must exist before the form
// loads from them.
TerminalFixture::TerminalFixture(View shown)
    : form(loadedForm1(services, pty)),
      large(shownForm3(shown)),
      view(large != nullptr ? static_cast<terminal::TerminalView&>(*large) : form)
{}

// Runs before the members are destroyed, so the windows go while the pty and the store still
// exist.
TerminalFixture::~TerminalFixture() { windows::destroyAll(); }

void TerminalFixture::connect()
{
    if (large != nullptr)
        large->Label13_Click();
    else
        form.Command1_Click();
}

void TerminalFixture::disconnect()
{
    if (large != nullptr)
        large->Label14_Click();
    else
        form.Command4_Click();
}

bool TerminalFixture::receiveWhile(Script& script)
{
    return runWhileReceiving([this] { connect(); }, script, [this] { disconnect(); });
}

QByteArray TerminalFixture::logBytes() const
{
    // The path holder may carry blanks around the path. A log that cannot be opened reads as
    // empty.
    QFile log(view.Text1->text().trimmed());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

}  // namespace testing
