#pragma once
// TCloudAutoBack: the cloud backup of the companies' local data at exit,
// created, run once to its end and freed by FreeDLLProc. It fetches the
// agent's cloud-backup password through the platform's function
// "B1005-02-03", posts the backup to the back end's cloud service with a
// progress callback, and reports how many companies succeeded.
//
// The progress callback acts only while the wait display is shown; once it
// is closed every call is answered with nothing, and the callback never
// blocks, so the exit never hangs on it. Progress shows in the module's
// ring-progress window (controls/ProgressCake.h), opened on the first
// progress step and closed when the post ends.

#include <servicelib/Restful.h>

namespace frame {

inline constexpr const char* kCloudServiceUrl = "svrlib://qnportal.kestra/CloudService.svr";
inline constexpr const char* kCloudFailedCaption = "自动云备份失败。";

class TCloudAutoBack {
public:
    TCloudAutoBack();
    ~TCloudAutoBack();
    // Returns when the backup has ended or failed.
    void Run();
    // The callback handed to the cloud service.
    rtl::ComPtr<servicelib::ISuperObject> Progress(servicelib::ISuperObject* param);

    // Whether the ring-progress window was opened by this run.
    bool RingOpen() const { return ringOpen_; }

private:
    class TDisplaysShown;
    bool ringOpen_ = false;
    rtl::ComPtr<servicelib::IRestfulCallback> callback_;
};

}  // namespace frame
