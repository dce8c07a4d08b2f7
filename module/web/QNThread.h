#pragma once
// TQNThread: the base of the module's worker threads. It traces each
// thread's creation and destruction to the debug output:
//   "+ [<class>:<id>]线程[Suspended:True|False]被 创建"
//   "- [<class>:<id>]线程被 销毁"
// The thread runs when Start is called (a class whose threads are not
// created suspended calls it at the end of its constructor); the destructor
// asks the thread to stop and waits for it.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace web {

class TQNThread {
public:
    TQNThread(const std::string& className, bool createSuspended);
    virtual ~TQNThread();
    TQNThread(const TQNThread&) = delete;
    TQNThread& operator=(const TQNThread&) = delete;

    // Runs Execute on the thread (once; later calls do nothing).
    void Start();
    // Asks the thread to end: Terminated() turns true, Execute ends on its own.
    void Stop() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    uint32_t ThreadID() const { return FThreadID; }
    const std::string& ClassName() const { return FClassName; }

protected:
    virtual void Execute() = 0;
    // Derived destructors call it first, so that Execute never runs on a
    // half-destroyed object.
    void WaitFor();

private:
    std::string FClassName;
    uint32_t FThreadID;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
    bool FStarted = false;
};

}  // namespace web
