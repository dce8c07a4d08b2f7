#pragma once
// Tfrm_HomePage: the agent's first screen, registered under "B1001-01". The
// module keeps a single home page: EnsureHomePage makes one when there is
// none (or the last one was destroyed) and the page forgets itself when it
// is destroyed. Its content, the declaration overview, is not built yet:
// for now it is an empty page of the list-page base.

#include "controls/f_KSBaseForm.h"

namespace home {

inline constexpr const char* kHomePageFuncCode = "B1001-01";

class Tfrm_HomePage : public controls::Tf_frmKSBase {
public:
    explicit Tfrm_HomePage(vcl::TComponent* AOwner);

protected:
    void FormDestroy(vcl::TObject* Sender) override;
};

// The module's home page, or nullptr when none exists.
Tfrm_HomePage* HomePage();
// The home page, created with `owner` when none exists (main thread, or a
// worker through the host main frame).
Tfrm_HomePage* EnsureHomePage(vcl::TComponent* owner);

}  // namespace home
