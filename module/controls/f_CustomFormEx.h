#pragma once
// Tfrm_CustomEx: a page form with the tool bar at the top and, at its right
// end, the buttons that maximise the page inside the host, restore it and
// close it. The host does the resizing on the "max" and "reset" notices.

#include <cstdint>

#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>

#include "controls/f_CustomForm.h"

namespace controls {

inline constexpr uint8_t kPageStateNormal = 1;
inline constexpr uint8_t kPageStateMaximized = 2;

class Tfrm_CustomEx : public Tfrm_Custom {
public:
    explicit Tfrm_CustomEx(vcl::TComponent* AOwner);

    void ApplySkin() override;

    // 1 = shown normally, 2 = maximised inside the host. Setting 1 shows
    // spToolPageMax and hides spToolPageForm, 2 the reverse; any other value
    // is stored and changes no button.
    uint8_t PageState() const { return FPageState; }
    void SetPageState(uint8_t value);

    vcl::TPanel* pnlToolResize = nullptr;
    vcl::TSpeedButton* spToolPageForm = nullptr;
    vcl::TSpeedButton* spToolPageMax = nullptr;
    vcl::TSpeedButton* spToolPageClose = nullptr;

    void spToolPageMaxClick(vcl::TObject* Sender);
    void spToolPageFormClick(vcl::TObject* Sender);
    void spToolPageCloseClick(vcl::TObject* Sender);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    virtual void FormResize(vcl::TObject* Sender);

private:
    uint8_t FPageState = 0;
};

}  // namespace controls
