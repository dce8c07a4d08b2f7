// Test entry point: a QApplication on the offscreen platform exists for the
// whole run, so tests of widgets and of the event loop need nothing else;
// the host library records the modules' requests.

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef KS_HAVE_TEST_HOST
#include <modulelib/HostState.h>
#endif

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
#ifdef KS_HAVE_TEST_HOST
    // Tests read what modules asked of the host.
    modulelib::host::SetRecording(true);
#endif
    return RUN_ALL_TESTS();
}
