// The web dialog: the embedded page without a start script, the host
// browser with one (run on the loaded page, and the page's close request
// closes the dialog), the foreground timer, and the company list's dialog of
// the e-tax site's registration page.

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QWebEngineView>

#include <vcl/Forms.h>

#include "WebFixture.h"
#include "company/CompanyDialogs.h"
#include "host/HostBrowser.h"
#include "web/OnlineLogin.h"
#include "web/f_frmWebBrowser.h"
#include "web/f_frmWebShow.h"

namespace host = modulelib::host;

namespace {

class WebDialog : public kstest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        kshost::InstallHostBrowser();
    }
    void TearDown() override {
        vcl::testing::ClearModalActions();
        WebFixture::TearDown();
    }
};

TEST_F(WebDialog, WithoutStartScriptThePageIsEmbedded) {
    bool checked = false;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        auto* dlg = dynamic_cast<web::Tfrm_WebBrowser*>(&f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Title(), "积分商城");
        EXPECT_FALSE(dlg->pnl_bottom->Visible());
        ASSERT_NE(dlg->PageForm, nullptr);
        EXPECT_FALSE(dlg->PageForm->ShownAsPage);
        EXPECT_FALSE(dlg->PageForm->ModuleToolbar->Visible());
        const auto shows = host::FormShowCalls();
        ASSERT_FALSE(shows.empty());
        EXPECT_EQ(shows.back().Parent, dlg->pnl_client);
        EXPECT_EQ(shows.back().Params, "");
        const auto webs = host::WebShowCalls();
        ASSERT_EQ(webs.size(), 1u);
        EXPECT_EQ(webs[0].Url, "http://127.0.0.1:1/mall");
        EXPECT_EQ(webs[0].Parent, dlg->PageForm->pnlArea);
        EXPECT_EQ(webs[0].Numbers, (std::vector<int>{0, 0, 0, 0, 800, 600, 1, 0, 0}));
        EXPECT_EQ(webs[0].Params, "ShowPageControl=0");
        checked = true;
        f.Close();
    });
    EXPECT_TRUE(web::Tfrm_WebBrowser::ShowWebDialog("http://127.0.0.1:1/mall", "积分商城", true, "", false));
    EXPECT_TRUE(checked);
}

TEST_F(WebDialog, RealNameRegistrationShowsTheSitesRegisterPage) {
    bool checked = false;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        auto* dlg = dynamic_cast<web::Tfrm_WebBrowser*>(&f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Title(), "实名办税注册");
        EXPECT_FALSE(dlg->pnl_bottom->Visible());
        EXPECT_FALSE(dlg->sbtn_Max->Visible());
        EXPECT_EQ(dlg->Width(), 1030);
        EXPECT_EQ(dlg->Height(), 640);
        const auto webs = host::WebShowCalls();
        ASSERT_EQ(webs.size(), 1u);
        EXPECT_EQ(webs[0].Url, std::string(web::kDefaultGsBaseUrl) + "/ucenter/YhglPlat/pages/user/register.html?client=Y");
        checked = true;
        f.Close();
    });
    company::ShowRealNameRegisterPage();
    EXPECT_TRUE(checked);
}

TEST_F(WebDialog, StartScriptRunsInTheLoadedPageAndItsCloseRequestCloses) {
    Page("/start", "<html><head><title>start</title></head><body>start</body></html>");
    const std::string url = UrlOf("/start");
    bool closedByPage = false;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        // The start script asks the page to close its window.
        closedByPage = LoopUntil([&] { return f.ModalResult() != vcl::mrNone; }, kstest::kPageWait);
    });
    EXPECT_TRUE(web::Tfrm_WebBrowser::ShowWebDialog(url, "页面", false, "window.close()", false));
    EXPECT_TRUE(closedByPage);
}

TEST_F(WebDialog, PopupShowsThePageInAPlainWindow) {
    Page("/popup", "<html><head><title>popup</title></head><body>popup</body></html>");
    const std::string url = UrlOf("/popup");
    struct Case {
        bool closeButton;
        int height, width;
    };
    for (const Case c : {Case{true, 300, 500}, Case{false, 420, 640}}) {
        bool checked = false;
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            auto* dlg = dynamic_cast<web::Tfrm_WebBrowser*>(&f);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->Title(), "活动");
            EXPECT_EQ(dlg->sbtn_Close->Visible(), c.closeButton);
            EXPECT_FALSE(dlg->sbtn_restore->Visible());
            EXPECT_FALSE(dlg->sbtn_Max->Visible());
            EXPECT_FALSE(dlg->pnl_bottom->Visible());
            EXPECT_EQ(dlg->pnl_Titile->Color(), vcl::clWhite);
            EXPECT_EQ(dlg->Height(), c.height);
            EXPECT_EQ(dlg->Width(), c.width);
            EXPECT_EQ(dlg->WindowState(), vcl::TWindowState::wsNormal);
            // The host's browser shows the page in the client panel.
            EXPECT_TRUE(LoopUntil([&] {
                auto* view = dlg->pnl_client->Widget()->findChild<QWebEngineView*>();
                return view && view->title() == "popup";
            }, kstest::kPageWait));
            checked = true;
            f.Close();
        });
        EXPECT_TRUE(web::Tfrm_WebBrowser::ShowWebPopup(url, "活动", c.height, c.closeButton, c.width));
        EXPECT_TRUE(checked);
    }
}

TEST_F(WebDialog, ForegroundTimerBringsTheDialogToTheFrontOnce) {
    vcl::Owned<web::Tfrm_WebBrowser> dlg(web::Tfrm_WebBrowser::Create<web::Tfrm_WebBrowser>(nullptr));
    EXPECT_EQ(dlg->ClientWidth(), 1017);
    EXPECT_EQ(dlg->ClientHeight(), 639);
    EXPECT_EQ(dlg->btnCancel->Caption(), "关闭");
    EXPECT_FALSE(dlg->tmr->Enabled());
    EXPECT_EQ(dlg->tmr->Interval(), 1000u);
    dlg->tmr->SetEnabled(true);  // as FormShow does
    dlg->tmr->Timer();           // not the active window
    EXPECT_FALSE(dlg->tmr->Enabled());
}

}  // namespace
