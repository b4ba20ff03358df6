#pragma once
// A QtTest main that prepares the application exactly as the program does.

#include <QApplication>
#include <QTest>

#include "app/application.h"

#define ICHI_TEST_MAIN(TestClass)                \
  int main(int argc, char** argv) {              \
    QApplication app(argc, argv);                \
    ichi::prepareApplication(app);               \
    TestClass tc;                                \
    QTEST_SET_MAIN_SOURCE_PATH                   \
    return QTest::qExec(&tc, argc, argv);        \
  }
