#pragma once

// Runs a QtTest class inside a host application object, as the module runs
// inside the host.
#include <kxapplication.h>

#include <QtTest>

#define VDR_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char** argv) {                                                              \
        KxApplication app(argc, argv);                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
