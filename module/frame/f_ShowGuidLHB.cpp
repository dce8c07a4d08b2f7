#include "frame/f_ShowGuidLHB.h"

#include <modulelib/ModuleLib.h>
#include <win/Paths.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"

namespace frame {

Tfrm_ShowGuidLHB::Tfrm_ShowGuidLHB(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("frm_ShowGuidLHB");
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetBounds(0, 0, 1010, 720);

    auto make = [this](const char* name) {
        auto* image = new vcl::TImage(this);
        image->SetName(name);
        image->SetParent(this);
        image->OnClick = [this](vcl::TObject* sender) { ImageClick(sender); };
        return image;
    };
    Image1 = make("Image1");
    Image1->SetAlign(vcl::TAlign::alClient);
    Image1->SetStretch(true);
    // The accept and close areas over the picture.
    Image2 = make("Image2");
    Image2->SetBounds(405, 600, 200, 60);
    Image3 = make("Image3");
    Image3->SetBounds(950, 10, 50, 50);
}

bool Tfrm_ShowGuidLHB::LoadGuidePicture(const std::string& file) {
    try {
        Image1->Picture().LoadFromFile(file);
        return true;
    } catch (const std::exception& e) {
        LogException(e, "Tfrm_ShowGuidLHB.LoadGuidePicture");
        return false;
    }
}

void Tfrm_ShowGuidLHB::ImageClick(vcl::TObject*) {
    WriteUserConfig("AcceptRedEnvelop", "Enabled", "1");
    Close();
}

void ShowGuideWindow() {
    if (PlatformManager()->GetAreaCode().rfind("4403", 0) == 0) return;
    if (ReadUserConfig("BSZTC", "Enabled", "0") == "1") return;
    auto form = vcl::MakeOwned<Tfrm_ShowGuidLHB>(nullptr);
    // The folders of the picture are found whatever the case of their names.
    const std::string folder = modulelib::GetSubAppPath("B1");
    const std::string picture = folder.empty() ? std::string() : win::ResolvePath(folder, kGuidePictureFile);
    if (!picture.empty() && win::FileExists(picture)) form->LoadGuidePicture(picture);
    form->ShowModal();
    WriteUserConfig("BSZTC", "Enabled", "1");
}

}  // namespace frame
