#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vcl;

namespace {

std::vector<std::string>* gLog = nullptr;

class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string tag) : TComponent(owner), FTag(std::move(tag)) {}
    ~Probe() override {
        if (gLog) gLog->push_back("~" + FTag);
    }
    std::vector<TComponent*> removed;
    int loaded = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove) removed.push_back(c);
    }
    void Loaded() override { ++loaded; }

private:
    std::string FTag;
};

struct LogScope {
    std::vector<std::string> log;
    LogScope() { gLog = &log; }
    ~LogScope() { gLog = nullptr; }
};

}  // namespace

TEST(Component, OwnerFreesOwnedLastCreatedFirstAndTellsNonOwners) {
    LogScope scope;
    auto* owner = new Probe(nullptr, "owner");
    auto* a = new Probe(owner, "a");
    auto* b = new Probe(owner, "b");
    auto* c = new Probe(owner, "c");
    a->SetName("A");
    b->SetName("B");
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(2), c);
    EXPECT_EQ(owner->FindComponent("b"), b);  // names ignore case
    EXPECT_EQ(owner->FindComponent("missing"), nullptr);

    Probe watcher(nullptr, "watcher");
    b->FreeNotification(&watcher);
    owner->Free();

    // The owner's own destructor body runs first (as a Delphi destructor does
    // before `inherited`), then its components go, last created first.
    EXPECT_EQ(scope.log, (std::vector<std::string>{"~owner", "~c", "~b", "~a"}));
    ASSERT_EQ(watcher.removed.size(), 1u);
    EXPECT_EQ(watcher.removed[0], b);
}

TEST(Component, FreeNotificationIsDroppedWhenTheWatcherGoesFirst) {
    auto* subject = new Probe(nullptr, "s");
    auto* watcher = new Probe(nullptr, "w");
    subject->FreeNotification(watcher);
    const auto gone = reinterpret_cast<std::uintptr_t>(static_cast<TComponent*>(watcher));
    watcher->Free();
    // The link runs both ways: the subject is told the watcher went and forgets it...
    ASSERT_EQ(subject->removed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(subject->removed[0]), gone);
    subject->Free();  // ...so its own end notifies no freed watcher
}

TEST(Component, DuplicateNameIsRefusedAndNameKept) {
    Owned<Probe> owner(new Probe(nullptr, "o"));
    auto* a = new Probe(owner.get(), "a");
    auto* b = new Probe(owner.get(), "b");
    a->SetName("edtName");
    b->SetName("other");
    EXPECT_THROW(b->SetName("EDTNAME"), std::invalid_argument);
    EXPECT_EQ(b->Name(), "other");
}

TEST(Component, LoadingRunsLoadedOnceOnEveryComponent) {
    Owned<Probe> owner(new Probe(nullptr, "o"));
    auto* child = new Probe(owner.get(), "c");
    owner->BeginLoading();
    EXPECT_TRUE(child->ComponentState() & csLoading);
    owner->EndLoading();
    owner->EndLoading();
    EXPECT_FALSE(child->ComponentState() & csLoading);
    EXPECT_EQ(owner->loaded, 1);
    EXPECT_EQ(child->loaded, 1);
}

// Three form classes, each adding its OnCreate/OnDestroy handler after the base's.
namespace {
class FormA : public TForm {
public:
    explicit FormA(TComponent* o) : TForm(o) {
        gLog->push_back("ctor A");
        ChainEvent(OnCreate, [](TObject*) { gLog->push_back("create A"); });
        ChainEvent(OnDestroy, [](TObject*) { gLog->push_back("destroy A"); });
    }
    ~FormA() override { gLog->push_back("dtor A"); }
};
class FormB : public FormA {
public:
    explicit FormB(TComponent* o) : FormA(o) {
        gLog->push_back("ctor B");
        ChainEvent(OnCreate, [](TObject*) { gLog->push_back("create B"); });
        ChainEvent(OnDestroy, [](TObject*) { gLog->push_back("destroy B"); });
    }
    ~FormB() override { gLog->push_back("dtor B"); }
};
class FormC : public FormB {
public:
    explicit FormC(TComponent* o) : FormB(o) {
        gLog->push_back("ctor C");
        ChainEvent(OnCreate, [this](TObject*) {
            // The most-derived part is complete here.
            gLog->push_back("create C " + ClassName());
        });
        ChainEvent(OnDestroy, [](TObject*) { gLog->push_back("destroy C"); });
    }
    ~FormC() override { gLog->push_back("dtor C"); }
};
}  // namespace

TEST(Component, CreateAndDestroyHandlersRunBaseFirstOutsideTheConstructors) {
    LogScope scope;
    FormC* f = Create<FormC>(nullptr);
    EXPECT_EQ(scope.log, (std::vector<std::string>{"ctor A", "ctor B", "ctor C", "create A", "create B",
                                                   "create C FormC"}));
    scope.log.clear();
    f->Free();
    EXPECT_EQ(scope.log,
              (std::vector<std::string>{"destroy A", "destroy B", "destroy C", "dtor C", "dtor B", "dtor A"}));
}

TEST(Component, FormFreesItsControlsAndTheirWidgetsGoWithThem) {
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetName("edtA");
    QPointer<QWidget> w = edit->Widget();
    Probe watcher(nullptr, "w");
    edit->FreeNotification(&watcher);
    form.reset();
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(watcher.removed.size(), 1u);
}

TEST(Component, ExceptionInAHandlerIsLoggedNotThrown) {
    std::vector<std::string> logged;
    SetExceptionLogger([&](const std::string& s) { logged.push_back(s); });
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->OnClick = [](TObject*) { throw std::runtime_error("boom"); };
    EXPECT_NO_THROW(b->Click());
    SetExceptionLogger(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

TEST(Component, ApplicationOnExceptionTakesHandlerExceptions) {
    std::string seen;
    Application().OnException = [&](TObject*, const std::exception& e) { seen = e.what(); };
    TNotifyEvent bad = [](TObject*) { throw std::runtime_error("from handler"); };
    Fire("test", bad, nullptr);
    Application().OnException = nullptr;
    EXPECT_EQ(seen, "from handler");
}
