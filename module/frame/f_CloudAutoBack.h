#pragma once
// TCloudAutoBack: the cloud backup of the companies' local data at exit,
// created, run once to its end and freed by FreeDLLProc.
//
// The backup itself is not part of this build yet: Run logs that it is not
// available and returns at once (no backup is made, nothing is shown).

namespace frame {

class TCloudAutoBack {
public:
    // Returns when the backup has ended or failed.
    void Run();
};

}  // namespace frame
