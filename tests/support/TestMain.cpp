// Test entry point: a QApplication on the offscreen platform exists for the
// whole run, so tests of widgets and of the event loop need nothing else;
// the host library records the modules' requests.
// Web pages (Qt WebEngine, loaded later from a library) run without the
// sandbox, which needs a non-root user, and without the GPU; the shared
// OpenGL contexts WebEngine asks for are set before the application exists.

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef KS_HAVE_TEST_HOST
#include <modulelib/HostState.h>
#endif

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
#ifdef KS_HAVE_TEST_HOST
    // Tests read what modules asked of the host.
    modulelib::host::SetRecording(true);
#endif
    return RUN_ALL_TESTS();
}
