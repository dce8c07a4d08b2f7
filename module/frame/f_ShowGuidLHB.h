#pragma once
// Tfrm_ShowGuidLHB: the one-picture guide window (1010 x 720), and
// ShowGuideWindow, which shows it once per user.

#include <string>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

namespace frame {

class Tfrm_ShowGuidLHB : public vcl::TForm {
public:
    explicit Tfrm_ShowGuidLHB(vcl::TComponent* AOwner);

    // The guide picture (the whole window) and the two hot areas on it. A
    // click on any of them stores "AcceptRedEnvelop"/"Enabled" = "1" and
    // closes the window.
    vcl::TImage* Image1 = nullptr;
    vcl::TImage* Image2 = nullptr;
    vcl::TImage* Image3 = nullptr;

    // Loads the picture file; false when it cannot be read (logged).
    bool LoadGuidePicture(const std::string& file);

private:
    void ImageClick(vcl::TObject* Sender);
};

// The picture of the guide, relative to the folder of sub-application "B1".
inline constexpr const char* kGuidePictureFile = "Images/guide/GuideBSZTC.png";

// Nothing when the area code begins with "4403" or the user setting
// "BSZTC"/"Enabled" is "1"; otherwise shows the window modally (with the
// picture when its file exists) and stores "BSZTC"/"Enabled" = "1".
void ShowGuideWindow();

}  // namespace frame
