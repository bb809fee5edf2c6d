// One main for every test binary: a QApplication (offscreen under ctest) and GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>
#include <ibase.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return r;
}
