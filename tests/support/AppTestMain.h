#pragma once

#include "app/App.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, which the window and the
// requests reach through App::instance().
#define TESSALINE_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char **argv) {                                                              \
        App app(argc, argv);                                                                       \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
