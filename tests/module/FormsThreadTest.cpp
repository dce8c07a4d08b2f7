// Creation, destruction and modal showing of page forms requested from a
// worker thread run on the main thread through message 1366 to the host main
// frame; without a main frame they fail cleanly.

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include <vcl/Forms.h>
#include <win/Windows.h>

#include "controls/f_CustomForm.h"
#include "controls/f_KSBaseForm.h"
#include "support/TestHost.h"
#include "../win/LoopUntil.h"

namespace {

using controls::Tf_frmKSBase;
using controls::Tfrm_Custom;
using kstest::TestHost;

// A page that remembers on which thread it was built and destroyed.
std::atomic<int> gConstructed{0};
std::atomic<bool> gBuiltOnMain{false};
std::atomic<bool> gDestroyedOnMain{false};
std::atomic<int> gDestroyed{0};

class ThreadPage : public Tf_frmKSBase {
public:
    explicit ThreadPage(vcl::TComponent* owner) : Tf_frmKSBase(owner) {
        ++gConstructed;
        gBuiltOnMain = win::IsMainThread();
    }
    ~ThreadPage() override {
        ++gDestroyed;
        gDestroyedOnMain = win::IsMainThread();
    }
};

// Runs f on a worker while the main thread keeps its event loop turning, as
// the host's main thread does; returns once the worker has finished.
void OnWorker(const std::function<void()>& f) {
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    ASSERT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();
    if (error) std::rethrow_exception(error);
}

size_t RunRequests(const TestHost& h) {
    size_t n = 0;
    for (const auto& m : h.Messages())
        if (m.Msg == controls::kMsgRunOnMainThread) {
            EXPECT_TRUE(m.OnMainThread);
            ++n;
        }
    return n;
}

class FormsThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gConstructed = 0;
        gDestroyed = 0;
        gBuiltOnMain = false;
        gDestroyedOnMain = false;
    }
    TestHost host_;
};

TEST_F(FormsThreadTest, WorkerCreateAndDestroyRunOnTheMainThread) {
    ThreadPage* form = nullptr;
    OnWorker([&] { form = Tfrm_Custom::Create<ThreadPage>(nullptr); });
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(gBuiltOnMain);
    EXPECT_EQ(form->PageState(), controls::kPageStateNormal) << "OnCreate ran";
    EXPECT_EQ(RunRequests(host_), 1u);

    bool destroyed = false;
    OnWorker([&] { destroyed = form->Destroy(); });
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_TRUE(gDestroyedOnMain);
    EXPECT_EQ(RunRequests(host_), 2u);
}

// A page form frees itself when closed, a modal showing included: after the
// worker's ShowModal the form is released once, on the main thread, and the
// worker must not touch it again.
TEST_F(FormsThreadTest, WorkerShowModalRunsOnTheMainThreadAndTheClosedPageFreesItselfOnce) {
    ThreadPage* form = nullptr;
    OnWorker([&] { form = Tfrm_Custom::Create<ThreadPage>(nullptr); });
    ASSERT_NE(form, nullptr);

    vcl::testing::WhenModalShown([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
    vcl::TModalResult result = vcl::mrNone;
    OnWorker([&] { result = form->ShowModal(); });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(RunRequests(host_), 2u);

    QApplication::processEvents();  // the release posted by the close
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_TRUE(gDestroyedOnMain);
}

TEST_F(FormsThreadTest, AnExceptionOfTheMarshalledConstructorReachesTheWorker) {
    struct FailingPage : Tf_frmKSBase {
        explicit FailingPage(vcl::TComponent* o) : Tf_frmKSBase(o) { throw std::runtime_error("resource missing"); }
    };
    try {
        OnWorker([] { Tfrm_Custom::Create<FailingPage>(nullptr); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "resource missing");
    }
}

TEST_F(FormsThreadTest, WithoutAMainFrameWorkerCreationFailsAndBuildsNothing) {
    host_.DestroyMainFrame();
    EXPECT_THROW(OnWorker([] { Tfrm_Custom::Create<ThreadPage>(nullptr); }), controls::EMainThreadUnavailable);
    EXPECT_EQ(gConstructed, 0);
    // The plain two-phase create refuses a worker before any widget exists.
    EXPECT_THROW(OnWorker([] { vcl::Create<ThreadPage>(nullptr); }), std::logic_error);
    EXPECT_EQ(gConstructed, 0);
}

TEST_F(FormsThreadTest, WithoutAMainFrameWorkerDestroyAndShowModalAreRefused) {
    auto* form = Tfrm_Custom::Create<ThreadPage>(nullptr);
    host_.DestroyMainFrame();

    bool destroyed = true;
    vcl::TModalResult result = vcl::mrOk;
    OnWorker([&] {
        destroyed = form->Destroy();
        result = form->ShowModal();
    });
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(result, vcl::mrNone);
    EXPECT_EQ(gDestroyed, 0) << "the form stays whole";
    EXPECT_FALSE(form->Visible());

    EXPECT_TRUE(form->Destroy()) << "the main thread frees it directly";
    EXPECT_EQ(gDestroyed, 1);
}

}  // namespace
