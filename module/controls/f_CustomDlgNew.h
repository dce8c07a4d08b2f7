#pragma once
// Tfrm_CustomDlgNew: the base of every dialog window of the module. A
// borderless window with its own title bar (logo, title, maximise, restore
// and close buttons) in the host's skin, dragged by that title bar, with a
// drop shadow; it reads the host context once, forwards F1 to the host,
// applies the input-method rule to skinned edits and re-skins on message
// 1303. It answers none of the page messages 1280, 1334 and 1335.
//
// Creating a dialog: Tfrm_CustomDlgNew::Create<T>(owner) from any thread (a
// worker's request runs on the main thread through message 1366); the caller
// shows it modally and frees it. Descendants override FormCreate / FormShow /
// FormDestroy / FormKeyDown and call the base handler first; content goes
// into pnl_client, buttons into pnl_bottom.

#include <string>
#include <type_traits>
#include <utility>

#include <vcl/Forms.h>
#include <vcl/ImgList.h>
#include <vcl/StdCtrls.h>
#include <win/Windows.h>

#include "controls/f_CustomForm.h"
#include "controls/f_QlixImageButton.h"
#include "controls/f_ShadowFrame.h"
#include "controls/qlixPanel.h"

namespace controls {

class Tfrm_CustomDlgNew : public vcl::TForm, public THostContext {
public:
    explicit Tfrm_CustomDlgNew(vcl::TComponent* AOwner);
    ~Tfrm_CustomDlgNew() override;

    // Two-phase creation on the main thread (marshalled from a worker; with
    // no main frame EMainThreadUnavailable and nothing is built).
    template <class T, class... A>
    static T* Create(vcl::TComponent* AOwner, A&&... args) {
        static_assert(std::is_base_of_v<Tfrm_CustomDlgNew, T>);
        T* made = nullptr;
        RunOnMainThread("Create", [&] { made = vcl::Create<T>(AOwner, std::forward<A>(args)...); });
        return made;
    }
    // Frees the dialog on the main thread; false when a worker's request
    // could not be carried (the dialog stays intact).
    bool Destroy();
    // From a worker the modal showing runs on the main thread; without a main
    // frame mrNone is returned and nothing is shown.
    vcl::TModalResult ShowModal() override;
    void WndProc(vcl::TMessage& Message) override;

    void SetTitle(const std::string& text);
    std::string Title() const;

    // Host skin: fonts and colours, title-bar background and logo pictures,
    // title and bottom-bar colours, then the host skins the skinned controls.
    virtual void ApplySkin();

    // Resolves a skin picture path: unchanged when the file exists, else
    // below AppPath; empty when neither exists.
    std::string SkinPicturePath(const std::string& value) const;

    // Components of the resource.
    TQlixPanel* pnlBody = nullptr;
    TQlixPanel* pnl_Titile = nullptr;
    TPNGImageButtonEx* btn_SysTitile = nullptr;
    vcl::TLabel* lblSysTitle = nullptr;
    TQlixPanel* qlixPnlTopRight = nullptr;
    TPNGImageButtonEx* sbtn_Max = nullptr;
    TPNGImageButtonEx* sbtn_restore = nullptr;
    TPNGImageButtonEx* sbtn_Close = nullptr;
    TQlixPanel* pnl_client = nullptr;
    TQlixPanel* pnl_bottom = nullptr;
    vcl::TImageList* ImageList1 = nullptr;

    TFormShadow* Shadow = nullptr;
    bool MaxAtCreate = false;
    std::string FuncCode;
    std::string SkinScheme;

protected:
    virtual void FormCreate(vcl::TObject* Sender);
    virtual void FormShow(vcl::TObject* Sender);
    virtual void FormDestroy(vcl::TObject* Sender);
    virtual void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void sbtn_CloseClick(vcl::TObject* Sender);
    void sbtn_MaxClick(vcl::TObject* Sender);
    void pnl_TitileMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
};

}  // namespace controls
