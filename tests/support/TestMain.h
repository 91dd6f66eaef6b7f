#pragma once

// Several test classes in one executable, each run on its own by the name of its source file:
// `folder_tests tst_events [Qt Test options]`. One executable per folder links once instead of
// once per class; ctest still runs (and reports) each class as a test of its own.

#include <QTest>

namespace TestMain {

// Runs one test class as its own main would.
using Run = int (*)(int argc, char **argv);

// Makes `run` the test of the source file `file` (its name without folder and extension).
struct Registration final
{
    Registration(const char *file, Run run);
};

} // namespace TestMain

// In place of QTEST_MAIN and QTEST_GUILESS_MAIN: the same application and set-up.
#define QUILLET_TEST_MAIN(TestObject) QUILLET_TEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#define QUILLET_TEST_GUILESS_MAIN(TestObject) QUILLET_TEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
// For a test with a main of its own (set-up before the application): `function` stands in for it.
#define QUILLET_TEST_RUN(function)                                                                                     \
    namespace {                                                                                                        \
    const TestMain::Registration testRegistration(__FILE__, &function);                                                \
    }

#define QUILLET_TEST_REGISTER(TestObject, ...)                                                                         \
    namespace {                                                                                                        \
    int runTest(int argc, char **argv)                                                                                 \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    }                                                                                                                  \
    QUILLET_TEST_RUN(runTest)
