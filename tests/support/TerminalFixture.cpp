#include "support/TerminalFixture.h"

#include "terminal/Form1.h"
#include "app/Windows.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace testing {

namespace {
Form1& loadedForm1(TestServices& services, const Pty& pty)
{
    pty.mapTo(services, 1);
    // A pty takes 8 data bits and no parity only.
    services.store(QStringLiteral("Properties"), QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    Form1& form = windows::form1();
    form.Form_Load();
    return form;
}
}  // namespace

void addCountLimitRows(int added)
{
    QTest::addColumn<qint32>("below");
    QTest::addColumn<bool>("counted");
    QTest::newRow("would pass the limit: not counted") << qint32(added - 1) << false;
    QTest::newRow("reaches the largest value exactly") << qint32(added) << true;
}

TerminalFixture::TerminalFixture() : form(loadedForm1(services, pty)) {}

TerminalFixture::~TerminalFixture() { windows::destroyAll(); }

bool TerminalFixture::receiveWhile(Script& script)
{
    return runWhileReceiving([this] { form.Command1_Click(); }, script, [this] { form.Command4_Click(); });
}

QByteArray TerminalFixture::logBytes() const
{
    QFile log(form.Text1->text().trimmed());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

}  // namespace testing
