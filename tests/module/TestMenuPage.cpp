// A page form registered under a function code of its own, linked only into
// the test build of the module library (libksMainView_menutest.so), so that
// menu dispatch can be driven through the real ShowMenuView export.
//
// What the test reads back through the handed-over TForm*: the caption, and
// the hint, to which every FuncParamsChanged call appends "[old->new]".

#include <string>

#include "controls/f_KSBaseForm.h"

namespace {

class TTestMenuPage : public controls::Tf_frmKSBase {
public:
    explicit TTestMenuPage(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) { SetCaption("测试菜单页"); }

protected:
    void FuncParamsChanged(const std::string& OldValue, const std::string& NewValue) override {
        SetHint(Hint() + "[" + OldValue + "->" + NewValue + "]");
    }
};

const controls::TFuncFormRegistration kRegisterTestMenuPage{"B9001-01",
                                                            controls::FormClassOf<TTestMenuPage>("TTestMenuPage")};

}  // namespace
