#include "web/QNThread.h"

#include <rtl/SysUtils.h>

#include "frame/GlobalSettings.h"

namespace web {

namespace {
std::atomic<uint32_t> gNextThreadId{1};
}

TQNThread::TQNThread(const std::string& className, bool createSuspended)
    : FClassName(className), FThreadID(gNextThreadId++) {
    frame::OutputDebugText(rtl::Format("+ [%s:%d]线程[Suspended:%s]被 创建",
                                       {FClassName, static_cast<int>(FThreadID), createSuspended ? "True" : "False"}));
}

TQNThread::~TQNThread() {
    frame::OutputDebugText(rtl::Format("- [%s:%d]线程被 销毁", {FClassName, static_cast<int>(FThreadID)}));
    WaitFor();
}

void TQNThread::Start() {
    if (FStarted) return;
    FStarted = true;
    FThread = std::thread([this] {
        try {
            Execute();
        } catch (const std::exception& e) {
            frame::OutputDebugText(FClassName + ": " + e.what());
        } catch (...) {
            frame::OutputDebugText(FClassName + ": unknown exception");
        }
    });
}

void TQNThread::WaitFor() {
    Stop();
    if (FThread.joinable()) FThread.join();
}

}  // namespace web
