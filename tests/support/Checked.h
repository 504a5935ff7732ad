#pragma once
// QCOMPARE and QVERIFY end only the function they fail in. A test runs a
// helper made of such checks through CHECKED, so that a failure in the helper
// ends the test there too, instead of going on from a state already wrong.

#include <QTest>

#define CHECKED(helperCall)             \
    do {                                \
        helperCall;                     \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)
