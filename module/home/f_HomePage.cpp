#include "home/f_HomePage.h"

#include <atomic>

namespace home {

namespace {

std::atomic<Tfrm_HomePage*> gHomePage{nullptr};

const controls::TFuncFormRegistration kRegisterHomePage{
    kHomePageFuncCode, controls::FormClassOf<Tfrm_HomePage>("Tfrm_HomePage")};

}  // namespace

Tfrm_HomePage::Tfrm_HomePage(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    SetBounds(Left(), Top(), 979, 563);
}

void Tfrm_HomePage::FormDestroy(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormDestroy(Sender);
    Tfrm_HomePage* self = this;
    gHomePage.compare_exchange_strong(self, nullptr);
}

Tfrm_HomePage* HomePage() { return gHomePage.load(); }

Tfrm_HomePage* EnsureHomePage(vcl::TComponent* owner) {
    if (Tfrm_HomePage* page = gHomePage.load()) return page;
    Tfrm_HomePage* page = controls::Tfrm_Custom::Create<Tfrm_HomePage>(owner);
    gHomePage.store(page);
    return page;
}

}  // namespace home
