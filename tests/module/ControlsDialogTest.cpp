// The dialog base: title bar, maximise and restore, drag, skin pictures,
// the help key, the host messages it does not answer, the shadow and the
// worker-thread rule.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <atomic>
#include <thread>

#include <modulelib/HostState.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>

#include "controls/f_CustomDlgNew.h"
#include "support/TestHost.h"
#include "../win/LoopUntil.h"

using namespace controls;
namespace host = modulelib::host;

namespace {

// A dialog whose maximise button can be switched on or off at construction. With the button
// visible, MaxAtCreate comes out true, whereas the plain dialog has it false.
class TMaxDialog : public Tfrm_CustomDlgNew {
public:
    explicit TMaxDialog(vcl::TComponent* owner, bool withMax = true) : Tfrm_CustomDlgNew(owner) {
        sbtn_Max->SetVisible(withMax);
    }
    std::vector<uint16_t> keys;

protected:
    // The base handler runs first and the key is stored afterwards. Key is passed by reference, so
    // the list holds what the base left in it: a handler that swallowed the key by setting it to 0
    // would be seen here.
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) override {
        Tfrm_CustomDlgNew::FormKeyDown(Sender, Key, Shift);
        keys.push_back(Key);
    }
};

struct DialogFixture : ::testing::Test {
    kstest::TestHost hostEnv;
};

TEST_F(DialogFixture, ResourceAndHostContext) {
    // The dialog takes the function code from the host state while it is being created, so the
    // code has to be set before Create.
    host::SetCurFuncCode("B1001-05");
    vcl::Owned<Tfrm_CustomDlgNew> dlg(Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr));
    EXPECT_EQ(dlg->ClientWidth(), 631);
    EXPECT_EQ(dlg->ClientHeight(), 375);
    EXPECT_EQ(dlg->BorderStyle(), vcl::TFormBorderStyle::bsNone);
    EXPECT_EQ(dlg->pnl_Titile->Height(), 35);
    EXPECT_EQ(dlg->pnl_bottom->Height(), 50);
    EXPECT_EQ(dlg->Title(), "标题");
    dlg->SetTitle("提示信息");
    EXPECT_EQ(dlg->lblSysTitle->Caption(), "提示信息");
    EXPECT_EQ(dlg->FuncCode, "B1001-05");
    EXPECT_EQ(dlg->AppPath, hostEnv.AppPath());
    EXPECT_EQ(dlg->SkinScheme, host::Skin().SkinScheme);
    EXPECT_FALSE(dlg->MaxAtCreate);
    ASSERT_NE(dlg->Shadow, nullptr);
    EXPECT_EQ(dlg->Shadow->Form(), dlg.get());
    EXPECT_FALSE(dlg->Shadow->Active());
    // The title bar is the skin's colours.
    EXPECT_EQ(dlg->pnl_bottom->Color(), host::Skin().FormBottomBarColor);
    EXPECT_EQ(dlg->lblSysTitle->Font().Color(), host::Skin().FormTitleFontColor);
    const auto skinned = host::SkinnedForms();
    EXPECT_FALSE(skinned.empty());
    // A new dialog registers itself at the end of the list of skinned forms, so the latest one is
    // at the back.
    EXPECT_EQ(skinned.back(), dlg.get());
}

TEST_F(DialogFixture, MaximiseFillsTheWorkAreaAndRestores) {
    vcl::Owned<TMaxDialog> dlg(Tfrm_CustomDlgNew::Create<TMaxDialog>(nullptr));
    EXPECT_TRUE(dlg->MaxAtCreate);
    // Explicit bounds give the restore step below a known place to return to.
    dlg->SetBounds(40, 30, 631, 375);
    vcl::testing::DblClick(*dlg->pnl_Titile);
    EXPECT_EQ(dlg->WindowState(), vcl::TWindowState::wsMaximized);
    EXPECT_EQ(dlg->BoundsRect(), vcl::Screen().WorkAreaRect());
    EXPECT_FALSE(dlg->sbtn_Max->Visible());
    EXPECT_TRUE(dlg->sbtn_restore->Visible());
    // A maximised dialog cannot be dragged.
    const int moves = dlg->SystemMoveRequests();
    dlg->pnl_Titile->Perform(win::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(50, 10));
    EXPECT_EQ(dlg->SystemMoveRequests(), moves);
    dlg->sbtn_restore->Click();
    EXPECT_EQ(dlg->WindowState(), vcl::TWindowState::wsNormal);
    EXPECT_EQ(dlg->BoundsRect(), vcl::Bounds(40, 30, 631, 375));
    EXPECT_TRUE(dlg->sbtn_Max->Visible());
    EXPECT_FALSE(dlg->sbtn_restore->Visible());
    // Drag by the title bar, the logo or the title.
    dlg->pnl_Titile->Perform(win::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(50, 10));
    dlg->lblSysTitle->Perform(win::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(2, 2));
    EXPECT_EQ(dlg->SystemMoveRequests(), moves + 2);
}

TEST_F(DialogFixture, WithoutMaxButtonsDoubleClicksAreIgnored) {
    // Create passes its further arguments on to the constructor, so false arrives as withMax and
    // hides the button.
    vcl::Owned<TMaxDialog> dlg(Tfrm_CustomDlgNew::Create<TMaxDialog>(nullptr, false));
    dlg->SetBounds(40, 30, 631, 375);
    vcl::testing::DblClick(*dlg->pnl_Titile);
    vcl::testing::DblClick(*dlg->lblSysTitle);
    EXPECT_EQ(dlg->WindowState(), vcl::TWindowState::wsNormal);
    EXPECT_EQ(dlg->BoundsRect(), vcl::Bounds(40, 30, 631, 375));
}

TEST_F(DialogFixture, SkinPicturePathTable) {
    // WriteFile puts an empty file in place and returns its full path, and QImage then overwrites
    // it with a real picture. Red marks the absolute path and blue the relative one, so the logo's
    // colour tells which file was loaded.
    const std::string absolute = hostEnv.App().WriteFile("skins/abs_logo.png", "");
    {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QString::fromStdString(absolute)));
    }
    const std::string relative = "Skin/rel_logo.png";
    {
        const std::string full = hostEnv.App().WriteFile(relative, "");
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        ASSERT_TRUE(blue.save(QString::fromStdString(full)));
    }
    const std::string broken = "Skin/broken.png";
    hostEnv.App().WriteFile(broken, "not a picture");
    // The last three rows give nothing that can be loaded, and the dialog must then keep its
    // stored logo. An expected value of 0 can mark them because qRgb sets alpha to 255 and so
    // never yields 0.
    struct Case {
        const char* name;
        std::string value;
        QRgb expect;  // the logo's pixel afterwards; 0: the stored logo
    } cases[] = {
        {"absolute path that exists", absolute, qRgb(255, 0, 0)},
        {"relative to the application folder", relative, qRgb(0, 0, 255)},
        {"exists nowhere", "Skin/missing.png", 0},
        {"not a picture", broken, 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        // Works on a copy of the current skin and puts it back before Create, because the dialog
        // loads its pictures while it is being built. A fresh dialog for each row keeps one row's
        // logo from passing for the next one's.
        auto skin = host::Skin();
        skin.FormTitleBarLogImg = c.value;
        host::SetSkin(skin);
        vcl::Owned<Tfrm_CustomDlgNew> dlg(Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr));
        const QRgb logo = dlg->btn_SysTitile->PngImg().Image().pixel(3, 8);
        if (c.expect) EXPECT_EQ(logo, c.expect) << c.name;
        else EXPECT_EQ(logo, qRgb(255, 255, 255)) << c.name << ": the stored logo stays";
    }
    // The stretch option follows the skin; the background loads the same way.
    auto skin = host::Skin();
    skin.FormTitleBarLogImg.clear();
    skin.FormTitleBarBackImg = relative;
    skin.FormTitleBarBackImgStretch = true;
    host::SetSkin(skin);
    vcl::Owned<Tfrm_CustomDlgNew> dlg(Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr));
    EXPECT_TRUE(dlg->pnl_Titile->BackgroundOptions() & poStretch);
    // The width of 16 is that of the blue test picture, which shows that the relative path was
    // resolved for the background too.
    EXPECT_EQ(dlg->pnl_Titile->BackgroundPicture().Width(), 16);
    // Message 1303 applies a changed skin.
    skin.FormTitleBarBackImgStretch = false;
    skin.FormBottomBarColor = 0x123456;
    host::SetSkin(skin);
    // The dialog already exists, so the message is what makes it read the skin again. Perform
    // delivers it directly and returns when it is handled, so the new values can be checked at
    // once.
    dlg->Perform(kMsgSkinChanged);
    EXPECT_FALSE(dlg->pnl_Titile->BackgroundOptions() & poStretch);
    EXPECT_EQ(dlg->pnl_bottom->Color(), 0x123456);
}

TEST_F(DialogFixture, HelpKeyAndUnansweredMessages) {
    vcl::Owned<TMaxDialog> dlg(Tfrm_CustomDlgNew::Create<TMaxDialog>(nullptr));
    // Drops the messages from creating the dialog, so the count covers the key press alone.
    // Exactly one help message is expected.
    hostEnv.ClearMessages();
    vcl::testing::PressKey(*dlg, win::VK_F1);
    int helps = 0;
    for (const auto& m : hostEnv.Messages()) helps += m.Msg == kMsgHelpKey;
    EXPECT_EQ(helps, 1);
    ASSERT_FALSE(dlg->keys.empty());
    EXPECT_EQ(dlg->keys.back(), win::VK_F1) << "the key is passed on";

    dlg->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    dlg->Show();
    EXPECT_TRUE(dlg->Shadow->Active()) << "the shadow goes on when shown";
    hostEnv.ClearMessages();
    for (win::UINT msg : {kMsgHostCloseForm, kMsgHostNotify, kMsgHostPage}) dlg->Perform(msg, 0, 0);
    // Runs the waiting events before the check, so that a close that was merely posted would have
    // taken effect and be noticed.
    vcl::testing::ProcessEvents();
    EXPECT_TRUE(dlg->Visible()) << "1280 does not close a dialog";
    dlg->sbtn_Close->Click();
    EXPECT_FALSE(dlg->Visible());
    // Closing by the button hides the dialog and must not tell the host that a form was destroyed.
    EXPECT_TRUE(hostEnv.CopyDataMessages(kCopyDataFormDestroyed).empty());
}

TEST_F(DialogFixture, CreatedFromAWorkerOnTheMainThread) {
    std::atomic<bool> done{false};
    Tfrm_CustomDlgNew* made = nullptr;
    bool builtOnMain = false;
    // The worker asks for the dialog, but it is built on the main thread. The flag is set last, so
    // once the main thread sees it, the pointer and the result written before it are complete.
    // builtOnMain records that the dialog came back with its shadow already made.
    std::thread worker([&] {
        made = Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr);
        builtOnMain = made && made->Shadow != nullptr;
        done = true;
    });
    // The main thread has to keep handling events here. If it went straight to join, it would wait
    // for the worker while the worker waited for it to build the dialog.
    ASSERT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(builtOnMain);
    EXPECT_TRUE(made->Destroy());

    // Without the main frame a worker can no longer reach the main thread. Create must then throw
    // and not wait, which is why the second thread can be joined without running events.
    hostEnv.DestroyMainFrame();
    std::atomic<bool> failed{false};
    std::thread lonely([&] {
        // The exception has to be caught inside the thread, because one that leaves a std::thread
        // function ends the whole process.
        try {
            Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr);
        } catch (const EMainThreadUnavailable&) {
            failed = true;
        }
    });
    lonely.join();
    EXPECT_TRUE(failed);
}

}  // namespace
