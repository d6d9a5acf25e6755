// Test main for tests that need a widget application (on the offscreen platform); built
// with VELLUMO_TEST_PROGRAM_CLASSES, it also registers the program's classes first.
// Built with VELLUMO_TEST_QUICK_EXIT, it ends the process without exit-time destructors.
// SANE backends stop their reader threads with pthread_cancel; a thread cancelled inside
// libc's message lookup leaves libc's locale lock taken, and a library's destructor that
// frees a locale at exit then waits for it forever after every test has passed.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#ifdef VELLUMO_TEST_PROGRAM_CLASSES
#include "app/ProgramClasses.h"
#endif

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#ifdef VELLUMO_TEST_PROGRAM_CLASSES
    RegisterProgramClasses();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef VELLUMO_TEST_QUICK_EXIT
    std::fflush(nullptr);
    std::_Exit(result);
#endif
    return result;
}
