// Progress, wait, save and balloon windows: the step and throttle rules, the
// counted disabling of other windows, work that raises, the wait window's
// rows, the save dialog's answers and the balloon's position.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <modulelib/HostState.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>

#include "controls/BalloonPopup.h"
#include "controls/TaskWindows.h"
#include "controls/f_Pbar.h"
#include "controls/f_ProgressBar.h"
#include "controls/f_SaveDlg.h"
#include "controls/f_Showbar.h"
#include "frame/ServiceLib.h"
#include "support/TestHost.h"

using namespace controls;
namespace fs = std::filesystem;
namespace host = modulelib::host;

namespace {

TEST(ProgressRules, StepTable) {
    struct Case {
        int max, step;
    } cases[] = {{0, 1}, {99, 1}, {120, 1}, {149, 1}, {150, 2}, {250, 2}, {251, 3}, {350, 4}, {1000, 10}, {-500, 1}};
    for (const auto& c : cases) EXPECT_EQ(ProgressStep(c.max), c.step) << c.max;
}

TEST(ProgressRules, ThrottleRedrawsFirstThenEveryStepMinusOne) {
    struct Case {
        int step;
        std::vector<int> redraws;  // numbers of the calls that redraw, among the first 10
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {5, {1, 5, 9}},
        {3, {1, 3, 5, 7, 9}},
    };
    for (const auto& c : cases) {
        int counter = 0;
        std::vector<int> got;
        for (int i = 1; i <= 10; ++i)
            if (ProgressThrottle(counter, c.step)) got.push_back(i);
        EXPECT_EQ(got, c.redraws) << "step " << c.step;
    }
}

struct ProgressFixture : ::testing::Test {
    kstest::TestHost hostEnv;
    // A visible top-level window that progress windows disable.
    vcl::Owned<vcl::TForm> other{vcl::Create<vcl::TForm>(nullptr)};
    void SetUp() override {
        other->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
        other->Show();
    }
    bool OtherEnabled() const { return other->Widget()->isEnabled(); }
};

TEST_F(ProgressFixture, ProcBarDisablesAndRestores) {
    {
        TProcBar bar("批量备份", "正在备份企业数据");
        EXPECT_EQ(bar.Form()->Title(), "批量备份");
        EXPECT_EQ(bar.Form()->lbTitle->Caption(), "正在备份企业数据");
        bar.Start(500);
        EXPECT_EQ(bar.Step, 5);
        EXPECT_FALSE(OtherEnabled());
        EXPECT_TRUE(bar.Form()->Widget()->isEnabled());
        bar.Update("第一家", 1);
        EXPECT_EQ(bar.Form()->lbpromt->Caption(), "第一家");
        EXPECT_EQ(bar.Form()->PBar->Progress(), 1);
        bar.Update("第二家", 2, "新标题");
        EXPECT_EQ(bar.Form()->lbpromt->Caption(), "第一家") << "throttled";
        for (int i = 3; i <= 5; ++i) bar.Update("第" + std::to_string(i) + "家", i, "新标题");
        EXPECT_EQ(bar.Form()->lbpromt->Caption(), "第5家");
        EXPECT_EQ(bar.Form()->lbTitle->Caption(), "新标题");
        EXPECT_EQ(bar.Redraws(), 2);
    }
    EXPECT_TRUE(OtherEnabled());
    EXPECT_EQ(TTaskWindows::Count(), 0);
}

TEST_F(ProgressFixture, DisablingIsCounted) {
    vcl::Owned<vcl::TForm> off(vcl::Create<vcl::TForm>(nullptr));
    off->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    off->Show();
    off->Widget()->setEnabled(false);
    auto first = std::make_unique<TProcBar>("一", "一");
    first->Start(10);
    auto second = std::make_unique<TProcBar>("二", "二");
    second->Start(10);
    EXPECT_TRUE(second->Form()->Widget()->isEnabled()) << "a later progress window is not left disabled";
    EXPECT_EQ(TTaskWindows::Count(), 2);
    first.reset();
    EXPECT_FALSE(OtherEnabled()) << "the second window still runs";
    second.reset();
    EXPECT_TRUE(OtherEnabled());
    EXPECT_FALSE(off->Widget()->isEnabled()) << "a window disabled before stays disabled";
}

TEST_F(ProgressFixture, ProcBarGivesWindowsBackWhenWorkRaises) {
    EXPECT_THROW(
        {
            TProcBar bar("备份", "备份");
            bar.Start(10);
            bar.Update("x", 1);
            throw std::runtime_error("work failed");
        },
        std::runtime_error);
    EXPECT_TRUE(OtherEnabled());
    EXPECT_EQ(TTaskWindows::Count(), 0);
}

TEST_F(ProgressFixture, AltF4IsSwallowed) {
    TProcBar bar("备份", "备份");
    bar.Start(10);
    vcl::testing::PressKey(*bar.Form(), win::VK_F4, vcl::ssAlt);
    vcl::testing::ProcessEvents();
    EXPECT_TRUE(bar.Form()->Visible());
    uint16_t key = win::VK_F4;
    SwallowAltF4(key, vcl::ssAlt | vcl::ssShift);
    EXPECT_EQ(key, win::VK_F4) << "only Alt alone";
}

TEST_F(ProgressFixture, ProgressBarRunsWorkOnceAndEndsAboveMax) {
    vcl::Owned<TfrmProgressBar> f(Tfrm_CustomDlgNew::Create<TfrmProgressBar>(nullptr, "删除代理关系", 30));
    EXPECT_EQ(f->lblTitle->Caption(), "删除代理关系");
    EXPECT_EQ(f->PBar->MaxValue(), 30);
    int runs = 0;
    std::vector<int> shown;
    f->OnStart = [&](vcl::TObject*) {
        ++runs;
        EXPECT_FALSE(OtherEnabled()) << "others are disabled while the work runs";
        for (int p = 10; p <= 40; p += 10) {
            f->SetPosition(p, "第" + std::to_string(p) + "步");
            shown.push_back(f->PBar->Progress());
        }
    };
    vcl::testing::WhenModalShown([&](vcl::TCustomForm&) {
        EXPECT_TRUE(f->tmr->Enabled());
        f->tmr->Timer();
        EXPECT_FALSE(f->tmr->Enabled()) << "the timer fires once";
    });
    EXPECT_EQ(f->ShowModal(), vcl::mrOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 30})) << "40 ends the loop without being drawn";
    EXPECT_EQ(f->lblTitle->Caption(), "第30步");
    f.reset();
    EXPECT_TRUE(OtherEnabled());
}

TEST_F(ProgressFixture, ProgressBarClosesAndRestoresWhenWorkRaises) {
    vcl::Owned<TfrmProgressBar> f(Tfrm_CustomDlgNew::Create<TfrmProgressBar>(nullptr, "备份", 10));
    f->OnStart = [](vcl::TObject*) { throw std::runtime_error("网络不通"); };
    vcl::testing::WhenModalShown([&](vcl::TCustomForm&) { f->tmr->Timer(); });
    try {
        f->ShowModal();
        ADD_FAILURE() << "the failure of the work was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "网络不通");
    }
    EXPECT_FALSE(f->Visible());
    EXPECT_TRUE(OtherEnabled()) << "before the window is freed";
    EXPECT_EQ(TTaskWindows::Count(), 0);
}

TEST_F(ProgressFixture, ProgressBarCancelAndPositionEx) {
    vcl::Owned<TfrmProgressBar> f(Tfrm_CustomDlgNew::Create<TfrmProgressBar>(nullptr, "备份", 10));
    EXPECT_FALSE(f->sbtn_Close->Visible());
    f->SetCanCancel(true);
    EXPECT_TRUE(f->sbtn_Close->Visible());
    f->sbtn_Close->Click();
    EXPECT_TRUE(f->Cancelled);
    bool cancelled = false;
    f->SetPositionEx(5, 50, cancelled, "x");
    EXPECT_EQ(f->Max(), 50);
    EXPECT_EQ(f->PBar->Progress(), 5);
    EXPECT_TRUE(cancelled);
}

TEST_F(ProgressFixture, ProgressBarExUpdate) {
    vcl::Owned<TfrmProgressBarEx> f(Tfrm_CustomDlgNew::Create<TfrmProgressBarEx>(nullptr, "生成报表", 100));
    vcl::Owned<TfrmProgressBarEx> g(Tfrm_CustomDlgNew::Create<TfrmProgressBarEx>(nullptr, 100, "生成报表"));
    EXPECT_EQ(g->Caption(), "生成报表");
    EXPECT_EQ(g->Max1(), 100);
    f->SetMax2(20);
    f->Update(0, 40, "提取财务数据");
    EXPECT_EQ(f->PBar->Progress(), 40);
    EXPECT_EQ(f->lblPercent1->Caption(), "40%");
    EXPECT_EQ(f->lblTitle->Caption(), "提取财务数据");
    f->Update(1, 15, "生成");
    EXPECT_EQ(f->ggProgress2->Progress(), 15);
    EXPECT_EQ(f->lblPercent2->Caption(), "15%");
    f->Update(1, 21, "超出");
    EXPECT_EQ(f->ggProgress2->Progress(), 15);
    EXPECT_EQ(f->lblTitle->Caption(), "生成") << "a position above Max2 changes nothing";
    // It disables no windows, and the close button sets the cancel flag.
    f->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    f->Show();
    EXPECT_TRUE(OtherEnabled());
    EXPECT_TRUE(f->tmr->Enabled());
    f->sbtn_Close->Click();
    EXPECT_TRUE(f->Cancelled);
}

TEST_F(ProgressFixture, ShowBarRowsAndGuards) {
    host::SetAppHandle(win::AllocateHWnd([](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; }));
    const win::HWND app = modulelib::GetAppHandle();
    ASSERT_NE(app, nullptr);
    {
        TShowBar bar("零申报", "正在生成零申报报表");
        EXPECT_FALSE(win::IsWindowEnabled(app));
        bar.Start(3, std::vector<std::string>{"甲公司", "乙公司", "丙公司"});
        ASSERT_EQ(bar.Rows().size(), 3u);
        EXPECT_EQ(bar.Rows()[0].Name, "1.甲公司:");
        EXPECT_EQ(bar.Rows()[2].Status, kShowBarWaiting);
        EXPECT_EQ(bar.Form()->lblMax->Caption(), "3");
        EXPECT_EQ(bar.Form()->lblMin->Caption(), "0");
        EXPECT_EQ(bar.Form()->vrtQymcList->RootNodeCount(), 3u);
        EXPECT_EQ(bar.Form()->vrtQymcList->GetText(bar.Form()->vrtQymcList->GetFirst(), 0), "1.甲公司:");

        struct Step {
            const char* name;
            std::string status;
            int position;
            std::vector<std::string> expect;
        } steps[] = {
            {"position 1 changes only row 1", "成功", 1, {kShowBarWorking, kShowBarWaiting, kShowBarWaiting}},
            {"position 2 finishes row 1", "成功", 2, {"成功", kShowBarWorking, kShowBarWaiting}},
            {"no status keeps the previous row", "", 3, {"成功", kShowBarWorking, kShowBarWorking}},
            {"the row after the last", "失败", 4, {"成功", kShowBarWorking, "失败"}},
            {"far beyond the rows changes nothing", "失败", 99, {"成功", kShowBarWorking, "失败"}},
            {"zero changes nothing", "失败", 0, {"成功", kShowBarWorking, "失败"}},
        };
        for (const auto& s : steps) {
            bar.Update("处理中", s.status, "", s.position);
            std::vector<std::string> got;
            for (const auto& r : bar.Rows()) got.push_back(r.Status);
            EXPECT_EQ(got, s.expect) << s.name;
        }
        EXPECT_EQ(bar.Form()->lblMin->Caption(), "0");
        // Two wait windows: the first to finish leaves the app window disabled.
        auto second = std::make_unique<TShowBar>("二", "二");
        EXPECT_EQ(TTaskWindows::AppWindowCount(), 2);
        second.reset();
        EXPECT_FALSE(win::IsWindowEnabled(app));
    }
    EXPECT_TRUE(win::IsWindowEnabled(app));
    EXPECT_EQ(TTaskWindows::AppWindowCount(), 0);
}

struct SaveDlgFixture : ProgressFixture {
    void SetUp() override {
        ProgressFixture::SetUp();
        const std::string lib = hostEnv.AppPath() + "libServiceLib.so";
        fs::copy_file(kstest::LibDir() + "/libServiceLib.so", lib);
        ASSERT_TRUE(frame::LoadServiceLib(lib));
    }
    void TearDown() override {
        vcl::SetDialogProvider(nullptr);
        frame::UnloadServiceLib();
    }
};

TEST_F(SaveDlgFixture, AnswersByButton) {
    struct Case {
        const char* name;
        const char* button;  // nullptr: the title bar's close button
        std::string expect;
    } cases[] = {{"确定", "btnOk", "true"}, {"取消", "btnCancel", "false"}, {"title close", nullptr, ""}};
    for (const auto& c : cases) {
        std::string memo;
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& form) {
            auto& dlg = dynamic_cast<Tfrm_SaveDlg&>(form);
            memo = dlg.Memo->Text();
            EXPECT_EQ(CurrentSaveDlg(), &dlg);
            if (c.button) vcl::testing::Find<vcl::TControl>(form, c.button)->Click();
            else dlg.sbtn_Close->Click();
        });
        std::string data = "{detial:\"第一行\\n第二行\", other:1}";
        ShowSaveDlg(data);
        EXPECT_EQ(data, c.expect) << c.name;
        EXPECT_NE(memo.find("第二行"), std::string::npos) << c.name;
        EXPECT_EQ(CurrentSaveDlg(), nullptr);
    }
}

TEST_F(SaveDlgFixture, SavesTheLines) {
    const std::string target = hostEnv.AppPath() + "out/Result.txt";
    fs::create_directories(hostEnv.AppPath() + "out");
    std::string asked;
    vcl::SetDialogProvider([&](const vcl::TDialogRequest& r) {
        asked = r.FileName + "|" + r.Filter;
        vcl::TDialogAnswer a;
        a.Accepted = true;
        a.Files = {target};
        return a;
    });
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& form) {
        auto& dlg = dynamic_cast<Tfrm_SaveDlg&>(form);
        dlg.ModalSpeedButton1->Click();
        dlg.btnOk->Click();
    });
    std::string data = "{detial:\"甲公司 成功\\n乙公司 失败\"}";
    ShowSaveDlg(data);
    EXPECT_EQ(data, "true");
    EXPECT_EQ(asked, "Result.txt|*.txt|*.txt");
    std::ifstream in(target, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "甲公司 成功\r\n乙公司 失败\r\n");
}

TEST_F(ProgressFixture, BalloonPositions) {
    struct Case {
        int align;
        int x, y;
    } cases[] = {{0, 100, 61}, {1, 85, 61}, {2, 65, 61}, {3, 125, 61}, {4, 151, 61}, {7, 100, 61}};
    for (const auto& c : cases) {
        int x = 0, y = 0;
        TBalloonPopup::BelowPoint(100, 40, 151, 60, c.align, x, y);
        EXPECT_EQ(x, c.x) << c.align;
        EXPECT_EQ(y, c.y) << c.align;
    }
    int x = 0, y = 0;
    TBalloonPopup::BelowPoint(70000, 0, 70010, 65535, 0, x, y);
    EXPECT_EQ(x, 70000 - 65536) << "cut to 16 bits";
    EXPECT_EQ(y, 0);
    TBalloonPopup::BelowPoint(10, 0, 20, 10, 2, x, y);
    EXPECT_EQ(x, -25) << "negative values stay negative";

    // ShowBelow: the window's screen rectangle, then the offsets, to the host.
    other->SetBounds(200, 150, 80, 30);
    TBalloonPopup b;
    b.OffsetX = 3;
    b.OffsetY = -2;
    b.Timeout = 60000;
    b.ShowBelow("提示", "请输入税号", 3, other->Handle());
    auto rec = host::BalloonRecords();
    ASSERT_FALSE(rec.empty());
    const vcl::TPoint origin = other->ClientToScreen({0, 0});
    EXPECT_EQ(rec.back().X, origin.X + 40 + 3);
    EXPECT_EQ(rec.back().Y, origin.Y + 30 + 1 - 2);
    EXPECT_EQ(rec.back().IconKind, 1);
    EXPECT_EQ(rec.back().Timeout, 60000);
    EXPECT_EQ(rec.back().Text, "请输入税号");
    b.ShowTextAt("只有标题", 5, 6);
    rec = host::BalloonRecords();
    EXPECT_EQ(rec.back().IconKind, 2);
    EXPECT_EQ(rec.back().Text, "");
    EXPECT_EQ(rec.back().Option, 1);
    b.Close();
    EXPECT_TRUE(host::BalloonRecords().back().Close);
    EXPECT_EQ(&BalloonPopup(), &BalloonPopup());
}

}  // namespace
