// The edition-switch page over a real WebEngine page: its update buttons
// start the updater (with "tirvo") only on a page of the configured activity
// site, a page without the buttons gets no handlers, and a missing updater
// starts nothing.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <modulelib/HostState.h>
#include <support/AppFolder.h>
#include <win/Registry.h>

#include "WebFixture.h"
#include "controls/f_CustomForm.h"
#include "web/f_frmwebTirvoToLumaz.h"
#include "web/u_cefInterface2623.h"

namespace fs = std::filesystem;

namespace {

const char* const kActivityPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>activity</title></head><body>
<button id="updateUp" onclick="document.title = 'up clicked'">升级</button>
<button id="updateDown" onclick="document.title = 'down clicked'">降级</button>
</body></html>)HTML";
const char* const kPlainPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>plain</title></head><body>
<p>没有按钮</p></body></html>)HTML";

class LumazPage : public kstest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        win::SetRegistryFile(host_.AppPath() + "registry.reg");
        Page("/manage/activityNew.html", kActivityPage);
        Page("/plain.html", kPlainPage);
        host_.SetSysConfig("WEBHOST", "ActivityUrl", UrlOf("/manage/activityNew.html"));
        // The updater: a script that writes its arguments beside itself.
        const fs::path dir = fs::path(host_.SubAppPath()) / "Startup/Kestra2Update";
        fs::create_directories(dir);
        updater_ = (dir / "Kestra2Update").string();
        std::ofstream(updater_) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n";
        fs::permissions(updater_, fs::perms::owner_all);
        ran_ = (dir / "ran.txt").string();
    }
    void TearDown() override {
        delete form_page_;
        form_page_ = nullptr;
        win::SetRegistryFile("");
        WebFixture::TearDown();
    }
    // The page shown in the form, loaded.
    web::TfrmwebTirvoToLumaz* Show(const std::string& url) {
        form_page_ = controls::Tfrm_Custom::Create<web::TfrmwebTirvoToLumaz>(nullptr);
        form_page_->PageUrl = url;
        form_page_->SetBounds(0, 0, 640, 480);
        form_page_->Show();
        EXPECT_TRUE(LoopUntil([&] {
            auto doc = form_page_->wbTIRVOtoLUMAZ->Document();
            return doc && doc->Loaded();
        }, kstest::kPageWait));
        return form_page_;
    }
    rtl::ComPtr<browserlib::IHtmlDocument> Doc() { return form_page_->wbTIRVOtoLUMAZ->Document(); }

    web::TfrmwebTirvoToLumaz* form_page_ = nullptr;
    std::string updater_, ran_;
};

TEST_F(LumazPage, ButtonsOfTheActivitySiteStartTheUpdater) {
    web::TfrmwebTirvoToLumaz* form = Show("");  // empty: the activity page
    EXPECT_EQ(form->PageUrl, UrlOf("/manage/activityNew.html"));
    ASSERT_TRUE(LoopUntil([&] { return Doc()->GetHandler("updateUp", "onclick").get() == form->DocEvent.get(); },
                          kstest::kPageWait));
    EXPECT_EQ(Doc()->GetHandler("updateDown", "onclick").get(), form->DocEventDown.get());
    EXPECT_TRUE(form->DocEvent->PreviousHandler);  // the page's own handler runs after

    form->wbTIRVOtoLUMAZ->ExecuteJavaScript(0, "document.getElementById('updateDown').click();");
    ASSERT_TRUE(LoopUntil([&] { return fs::exists(ran_) && fs::file_size(ran_) > 0; }, kstest::kPageWait));
    std::ifstream in(ran_);
    std::string args;
    std::getline(in, args);
    EXPECT_EQ(args, "tirvo");

    // Without the program nothing starts.
    fs::remove(ran_);
    fs::remove(updater_);
    EXPECT_FALSE(form->RunUpdater());
}

TEST_F(LumazPage, OtherSitesAndPagesWithoutButtonsGetNoHandlers) {
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"another host", ForeignUrl("/manage/activityNew.html")},
        {"no buttons", UrlOf("/plain.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web::TfrmwebTirvoToLumaz* form = Show(c.url);
        EXPECT_EQ(form->WireUpdateButtons(c.url), 0);
        auto up = Doc()->GetHandler("updateUp", "onclick");
        EXPECT_NE(up.get(), form->DocEvent.get());
        EXPECT_FALSE(form->DocEvent->PreviousHandler);
        delete form_page_;
        form_page_ = nullptr;
    }
    EXPECT_FALSE(fs::exists(ran_));
}

}  // namespace
