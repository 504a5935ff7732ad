// Placeholder so the test tree builds; replaced by the start-up tests.
#include <QtTest>
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void builds() { QVERIFY(true); }
};
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
