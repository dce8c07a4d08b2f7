// Loading a module and calling its exports in the host's order, and the tour
// over a stand-in module (the real one is toured in TourTest.cpp).

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>

#include "host/FunNavigation.h"
#include "host/HostRequests.h"
#include "host/MainFrame.h"
#include "host/ModuleHost.h"
#include "host/Tour.h"
#include "support/AppFolder.h"

namespace {

namespace fs = std::filesystem;
namespace host = modulelib::host;

class ModuleHostTest : public ::testing::Test {
protected:
    void SetUp() override { host::Reset(); }
    void TearDown() override {
        // Tests that never call Install have no frame.
        if (frame_) frame_->FreeAllForms();
        // Deletions still queued must run while the library is loaded, since the destructors of
        // the module's forms are part of it.
        kshost::FlushEvents();
        module_.reset();
        frame_.reset();
        kshost::FlushEvents();
        // The host state goes last, after the frame and the module that were working with it.
        host::Reset();
    }
    // An application folder whose sub-application holds the stand-in as
    // libksMainView.so; the host state set from it and the frame installed.
    void Install(const char* fakeModule) {
        // The folder has no settings file at this point, so the defaults decide where the module
        // belongs.
        settings_ = kshost::ReadHostSettings(app_.Path());
        // copy_file creates no folders, and it fails if its target exists, so Install can run only
        // once in a test.
        fs::create_directories(settings_.SubAppPath());
        fs::copy_file(fakeModule, settings_.ModulePath());
        kshost::ApplyHostSettings(settings_);
        frame_ = std::make_unique<kshost::MainFrame>();
        frame_->InstallAsHost();
        // The module is created but not loaded, so that each test can check the result of Load
        // itself.
        module_ = std::make_unique<kshost::ModuleHost>();
    }
    // Returns the first step of that name or null. The pointer leads into r, which must outlive
    // it, and callers check for null before using it.
    const kshost::TourStep* Step(const kshost::TourResult& r, const std::string& name) {
        for (const auto& s : r.Steps)
            if (s.Name == name) return &s;
        return nullptr;
    }

    kstest::AppFolder app_;
    kshost::HostSettings settings_;
    std::unique_ptr<kshost::MainFrame> frame_;
    std::unique_ptr<kshost::ModuleHost> module_;
};

TEST_F(ModuleHostTest, SettingsOfTheApplicationFolderBecomeTheHostState) {
    app_.WriteFile("Configs/HostApp.ini", "[SubApp]\nCode=B7\nFolder=Mods\\Main\n[Host]\nAreaCode=650100\n");
    const kshost::HostSettings s = kshost::ReadHostSettings(app_.Path());
    EXPECT_EQ(s.AppPath, app_.Path());
    EXPECT_EQ(s.SubAppCode, "B7");
    // The backslash of the settings file becomes a slash and the folder gets a trailing one, so
    // "Mods\Main" ends as "Mods/Main/".
    EXPECT_EQ(s.SubAppPath(), app_.Path() + "Mods/Main/");
    EXPECT_EQ(s.ModulePath(), app_.Path() + "Mods/Main/libksMainView.so");
    kshost::ApplyHostSettings(s);
    EXPECT_EQ(modulelib::GetAppPath(), app_.Path());
    EXPECT_EQ(modulelib::GetCurSubAppCode(), "B7");
    EXPECT_EQ(modulelib::GetSubAppPath("B7"), app_.Path() + "Mods/Main/");
    // The AreaCode of the [Host] section comes back as the static parameter "areaCode".
    EXPECT_EQ(modulelib::GetQNStaticParam("areaCode"), "650100");
    // Without the file: the demo defaults.
    kstest::AppFolder plain;
    EXPECT_EQ(kshost::ReadHostSettings(plain.Path()).SubAppFolder, "AppModules/Kestra/");
}

TEST_F(ModuleHostTest, LoadsOnlyAnExistingModuleByAbsolutePath) {
    kshost::ModuleHost m;
    // The three loads each get one step further: a relative path, an absolute path without a file,
    // and a file that is no library. The message tells which check refused.
    EXPECT_FALSE(m.Load("AppModules/Kestra/libksMainView.so"));
    EXPECT_NE(m.Error().find("absolute path"), std::string::npos) << m.Error();
    EXPECT_FALSE(m.Load(app_.Path() + "nothing.so"));
    EXPECT_NE(m.Error().find("does not exist"), std::string::npos) << m.Error();
    const std::string junk = app_.WriteFile("junk.so", "not a library");
    EXPECT_FALSE(m.Load(junk));
    EXPECT_NE(m.Error().find("failed to load"), std::string::npos) << m.Error();
    // Calling an export after a failed load must answer false with a reason, not call through an
    // empty pointer.
    EXPECT_FALSE(m.InitSubApp(nullptr));
    EXPECT_NE(m.Error().find("not loaded"), std::string::npos) << m.Error();
}

// Load takes over what Preload loaded: one load, gone with Unload.
TEST_F(ModuleHostTest, LoadTakesOverAPreload) {
    Install(KS_FAKE_MODULE_FULL);
    const std::string path = settings_.ModulePath();
    module_->Preload(path);
    ASSERT_TRUE(module_->Load(path)) << module_->Error();
    EXPECT_TRUE(module_->InitSubApp(frame_->Handle())) << module_->Error();
    // Only InitSubApp has run, so no form of the module is alive when its code goes.
    module_->Unload();
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Null therefore
    // proves that Preload and Load together left no reference behind.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the library stayed loaded";

    // A preload of another file, or of none, changes nothing of what Load answers.
    kshost::ModuleHost m;
    m.Preload(path);
    // The path differs from the preloaded one, so Load must drop the preload and answer as if
    // there had been none.
    EXPECT_FALSE(m.Load(app_.Path() + "nothing.so"));
    EXPECT_NE(m.Error().find("does not exist"), std::string::npos) << m.Error();
    EXPECT_EQ(dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the preload was not let go";
    m.Preload(app_.Path() + "nothing.so");
    EXPECT_FALSE(m.Load(app_.Path() + "nothing.so"));
    EXPECT_NE(m.Error().find("does not exist"), std::string::npos) << m.Error();
    {
        // The inner block ends the object without a Load, which leaves its destructor to let the
        // preload go.
        kshost::ModuleHost unused;
        unused.Preload(path);
    }
    EXPECT_EQ(dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "a preload never taken over stayed loaded";
}

TEST_F(ModuleHostTest, MissingExportsFailTheirStepByName) {
    Install(KS_FAKE_MODULE_PARTIAL);
    // Loading succeeds even though exports are missing; the lack shows only when one of them is
    // called.
    ASSERT_TRUE(module_->Load(settings_.ModulePath())) << module_->Error();
    EXPECT_TRUE(module_->InitSubApp(frame_->Handle()));
    EXPECT_TRUE(module_->ShowFrmView(frame_->Handle(), nullptr));
    EXPECT_FALSE(module_->ShowMenuView(frame_->Handle(), nullptr, "B1001-03"));
    // Each failing step replaces the text, so it has to be read before the next call.
    EXPECT_EQ(module_->Error(), "the module has no export ShowMenuView");
    EXPECT_FALSE(module_->FreeMainView());
    EXPECT_EQ(module_->Error(), "the module has no export FreeDLLProc_MainView");
    EXPECT_FALSE(module_->FreeDLL());
    EXPECT_EQ(module_->Error(), "the module has no export FreeDLLProc");
}

TEST_F(ModuleHostTest, HomePageIsDockedAndMenuCodesAreShown) {
    Install(KS_FAKE_MODULE_FULL);
    ASSERT_TRUE(module_->Load(settings_.ModulePath()));
    ASSERT_TRUE(module_->InitSubApp(frame_->Handle()));
    ASSERT_TRUE(module_->ShowFrmView(frame_->Handle(), nullptr));
    // The page arrives in the frame although no parent was given, because the frame is installed
    // as host.
    ASSERT_EQ(frame_->PageCount(), 1);
    EXPECT_EQ(frame_->PageForm(0)->Caption(), "首页");
    ASSERT_TRUE(module_->ShowMenuView(frame_->Handle(), nullptr, "B1001-03", "a=1;"));
    // The module reads the code from the host state, so ShowMenuView has to set it before calling
    // the export.
    EXPECT_EQ(modulelib::GetCurFuncCode(), "B1001-03");
    // The parameters pass through the module unchanged and come back in its call to
    // ModuleFormShowProc.
    EXPECT_EQ(host::FormShowCalls().back().Params, "a=1;");
    EXPECT_EQ(frame_->PageCount(), 2);
}

// The module's requests reach the host program's handlers, which open the
// page of a function the host offers and refuse anything else.
TEST_F(ModuleHostTest, RequestsOfTheModuleOpenPagesOfTheNavigation) {
    Install(KS_FAKE_MODULE_FULL);
    ASSERT_TRUE(module_->Load(settings_.ModulePath()));
    ASSERT_TRUE(module_->InitSubApp(frame_->Handle()));
    ASSERT_TRUE(module_->ShowFrmView(frame_->Handle(), nullptr));
    // The object is given the frame and the module by reference. As a local it ends before
    // TearDown destroys them.
    kshost::HostRequests requests(*frame_, *module_, settings_, {{"B1001-03", "批量打印"}});

    struct Case {
        const char* name;
        std::function<bool()> ask;
        bool accepted;
        // The counts build on each other, so the order of the cases matters: 1 page at the start,
        // 2 after the first accepted request, 3 after the second. A refusal leaves the number as
        // it was.
        int pagesAfter;
    };
    // ExecuteFuncEx answers 0 for success and OpenMenu answers a bool; the lambdas bring both to a
    // bool. Each refusal has one cause: a code not in the navigation, another sub-application, or
    // no code at all.
    const Case cases[] = {
        {"ExecuteFuncEx of a navigation code",
         [] { std::string p = "a=1"; return modulelib::ExecuteFuncEx("B1", "B1001-03", p) == 0; }, true, 2},
        {"ExecuteFuncEx of a code the host does not offer",
         [] { std::string p; return modulelib::ExecuteFuncEx("B1", "B1001-22", p) == 0; }, false, 2},
        {"ExecuteFuncEx of another sub-application",
         [] { std::string p; return modulelib::ExecuteFuncEx("56", "B1001-03", p) == 0; }, false, 2},
        {"OpenMenu naming a navigation code",
         [] { return modulelib::GetOtherProcessObject()->OpenMenu("funcCode=B1001-03;x=1"); }, true, 3},
        {"OpenMenu without a code", [] { return modulelib::GetOtherProcessObject()->OpenMenu("x=1"); }, false, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ask(), c.accepted) << c.name;
        kshost::FlushEvents();
        EXPECT_EQ(frame_->PageCount(), c.pagesAfter) << c.name;
    }
    // The caption is the one the module gave its page, not the "批量打印" of the navigation.
    EXPECT_EQ(frame_->PageForm(frame_->CurrentPage())->Caption(), "打印");
    EXPECT_TRUE(modulelib::ChangeCurCompany({{"QYSBH", "9145"}, {"QYMC", "新公司"}}));
    // The new company must be readable through the host state, not just accepted.
    EXPECT_EQ(modulelib::GetParamListString(modulelib::GetCurCompanyInfo(), "QYMC"), "新公司");
}

TEST_F(ModuleHostTest, NavigationOfTheApplicationFolder) {
    // A missing file means an empty navigation, while a file that is there but wrong throws, as
    // the end of this test shows.
    EXPECT_TRUE(kshost::ReadFunNavigation(app_.Path()).empty());
    app_.WriteFile("Configs/FunNavigation.xml",
                   "<FunNavigation><Func Code=\"B1001-03\" Caption=\"批量打印\"/><Func Caption=\"无代码\"/>"
                   "<Func Code=\" B1001-05 \"/></FunNavigation>");
    const auto nav = kshost::ReadFunNavigation(app_.Path());
    // Of the three entries the one without a code is dropped.
    ASSERT_EQ(nav.size(), 2u);
    EXPECT_EQ(nav[0].FuncCode, "B1001-03");
    EXPECT_EQ(nav[0].Caption, "批量打印");
    // The blanks around the code in the file are trimmed.
    EXPECT_EQ(nav[1].FuncCode, "B1001-05");
    app_.WriteFile("Configs/FunNavigation.xml", "<Other/>");
    // This file is well-formed XML and is refused for its root element alone; the next one is cut
    // off in the middle.
    EXPECT_THROW(kshost::ReadFunNavigation(app_.Path()), std::runtime_error);
    app_.WriteFile("Configs/FunNavigation.xml", "<FunNavigation><Func Code=\"B1");
    EXPECT_THROW(kshost::ReadFunNavigation(app_.Path()), std::runtime_error);
}

// The executable's GetFunNavigation: a guide loaded from a folder, shown
// once (its history file tells), whose steps open their functions and whose
// window reports the finish once.
TEST_F(ModuleHostTest, GuideNavigationShowsStepsThatOpenFunctions) {
    Install(KS_FAKE_MODULE_FULL);
    // dlsym finds only symbols the program exports dynamically, so the function being linked in is
    // not enough.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "GetFunNavigation"), reinterpret_cast<void*>(&GetFunNavigation))
        << "the program does not export GetFunNavigation";
    // It stays null until the HostRequests below exists.
    EXPECT_EQ(GetFunNavigation(), nullptr) << "no navigation installed, yet an object";
    ASSERT_TRUE(module_->Load(settings_.ModulePath()));
    ASSERT_TRUE(module_->InitSubApp(frame_->Handle()));
    ASSERT_TRUE(module_->ShowFrmView(frame_->Handle(), nullptr));
    kshost::HostRequests requests(*frame_, *module_, settings_, {{"B1001-03", "批量打印"}});

    auto root = rtl::ComPtr<rtl::IInterface>::Adopt(GetFunNavigation());
    auto nav = rtl::Supports<modulelib::IFunNavigation>(root, modulelib::IID_IFunNavigation);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->Functions(), (std::vector<std::pair<std::string, std::string>>{{"B1001-03", "批量打印"}}));
    const std::string folder = app_.Path() + "sub";
    app_.WriteFile("sub/Guide/Bad.xml", "<Guide><Step");
    EXPECT_FALSE(nav->LoadFromFile(folder, "Guide\\Bad.xml"));
    EXPECT_FALSE(nav->LoadFromFile(folder, "Guide\\Missing.xml"));
    // Neither load succeeded, so there is no guide to show.
    EXPECT_FALSE(nav->Show());
    app_.WriteFile("sub/Guide/Kszl.xml",
                   "<Guide Caption=\"向导\"><Step FuncCode=\"B1001-03\" Caption=\"打印\" Text=\"批量打印报表\"/></Guide>");
    ASSERT_TRUE(nav->LoadFromFile(folder, "Guide\\Kszl.xml"));
    // Loading alone does not count as shown; the history file appears with Show.
    EXPECT_FALSE(nav->IsShown());
    int finished = 0;
    // The callback is a plain function pointer and can capture nothing, so the counter travels as
    // the untyped argument.
    nav->SetOnFinish([](void* n) { ++*static_cast<int*>(n); }, &finished);
    ASSERT_TRUE(nav->Show());
    EXPECT_TRUE(nav->IsShown());
    // The history file lies beside the guide, with the same name and the ending .His.
    EXPECT_TRUE(app_.Exists("sub/Guide/Kszl.His"));
    QDialog* window = nullptr;
    // The guide is a window of its own, so it is looked up among the top-level widgets by its
    // object name. A hidden one does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FunNavigationGuide" && w->isVisible()) window = qobject_cast<QDialog*>(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "向导");
    auto* open = window->findChild<QPushButton*>("open-B1001-03");
    ASSERT_NE(open, nullptr);
    open->click();
    kshost::FlushEvents();
    // The home page and the page opened by the step.
    EXPECT_EQ(frame_->PageCount(), 2);
    window->findChild<QPushButton*>("finish")->click();
    EXPECT_EQ(finished, 1);
    nav->Close();
    kshost::FlushEvents();
    // The finish button has already reported, so closing afterwards must not report a second time.
    EXPECT_EQ(finished, 1);
}

TEST_F(ModuleHostTest, TourOverAStandInModuleDoesEveryStep) {
    Install(KS_FAKE_MODULE_FULL);
    app_.WriteFile("Configs/FunNavigation.xml",
                   "<FunNavigation><Func Code=\"B1001-01\"/><Func Code=\"B1001-03\"/><Func Code=\"B1001-05\"/>"
                   "<Func Code=\"B1001-12\"/></FunNavigation>");
    const std::string out = app_.Path() + "shots";
    kshost::Tour tour(*frame_, *module_, settings_, out);
    const kshost::TourResult r = tour.Run();
    std::string all;
    // All steps are gathered into one text, so a failure shows the whole course of the tour and
    // not just its result.
    for (const auto& s : r.Steps) all += (s.Ok ? "ok   " : "FAIL ") + s.Name + ": " + s.Detail + "\n";
    EXPECT_TRUE(r.Ok()) << all;
    const auto* home = Step(r, "home page");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->Ok) << home->Detail;
    EXPECT_TRUE(fs::exists(out + "/01-home-page.png"));
    const auto* print = Step(r, "menu B1001-03");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->Ok) << print->Detail;
    EXPECT_TRUE(fs::exists(print->Png)) << print->Png;
    // A modal window on the way is cancelled; the page still comes.
    const auto* asks = Step(r, "menu B1001-05");
    ASSERT_NE(asks, nullptr);
    EXPECT_TRUE(asks->Ok) << asks->Detail;
    bool cancelled = false;
    for (const auto& l : frame_->LogLines()) cancelled |= l.find("modal window \"确认\"") != std::string::npos;
    EXPECT_TRUE(cancelled);
    const auto* other = Step(r, "menu B1001-12");
    ASSERT_NE(other, nullptr);
    // A skipped function does not fail the tour, since r.Ok() holds above.
    EXPECT_EQ(other->Detail, "not registered in this module (skipped)");
    const auto* navigate = Step(r, "navigate B1001-03");
    ASSERT_NE(navigate, nullptr);
    EXPECT_TRUE(navigate->Ok) << navigate->Detail;
    const auto* unreg = Step(r, "unregistered B1099-99");
    ASSERT_NE(unreg, nullptr);
    EXPECT_TRUE(unreg->Ok) << unreg->Detail;
    // The tour unloads the module itself, so TearDown afterwards finds no pages and no loaded
    // library.
    EXPECT_FALSE(module_->Loaded());
    EXPECT_EQ(frame_->PageCount(), 0);
}

TEST_F(ModuleHostTest, TourFailsWhenAStepDoesNotDoWhatItShould) {
    // This build has InitSubApp and ShowFrmView but neither the menu export nor the two that free
    // the module.
    Install(KS_FAKE_MODULE_PARTIAL);
    kshost::Tour tour(*frame_, *module_, settings_, app_.Path() + "shots");
    const kshost::TourResult r = tour.Run();
    EXPECT_FALSE(r.Ok());
    const auto* stop = Step(r, "stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->Ok);
    // The text fits both FreeDLLProc and FreeDLLProc_MainView, so either missing export satisfies
    // it.
    EXPECT_NE(stop->Detail.find("no export FreeDLLProc"), std::string::npos) << stop->Detail;
    const auto* unreg = Step(r, "unregistered B1099-99");
    ASSERT_NE(unreg, nullptr);
    // Without ShowMenuView the unregistered code cannot be tried, and a step that could not be
    // tried must not count as a refusal by the module.
    EXPECT_FALSE(unreg->Ok);
}

}  // namespace
