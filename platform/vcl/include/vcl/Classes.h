#pragma once
// The component model: TObject, TComponent (Owner, Name, owned components in
// creation order, free notification, csLoading/Loaded) and the two-phase life
// that runs OnCreate after the most-derived constructor and OnDestroy before
// the destructor. Create components with vcl::Create<T>(owner, ...) and end
// them with Free(); an owner frees what it owns, last created first.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
    // Called by Create<T> once the most-derived constructor has finished.
    virtual void AfterConstruction() {}
    // Called by Free() before the destructor runs.
    virtual void BeforeDestruction() {}
    // Runs BeforeDestruction, then deletes. Safe on nullptr through vcl::Free.
    void Free();
    // Class name for logs ("TButton"); overridden by classes that want a fixed name.
    virtual std::string ClassName() const;

protected:
    bool FDestroying = false;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Frees an object (nullptr allowed) and clears the pointer, as FreeAndNil.
template <class T>
void FreeAndNil(T*& p) {
    T* q = p;
    p = nullptr;
    if (q) q->Free();
}
inline void Free(TObject* p) {
    if (p) p->Free();
}

// ---------------------------------------------------------------------------
// Exceptions inside dispatched handlers are caught and logged, never let loose
// into the Qt event loop. The logger receives "<where>: <message>".
using TExceptionLogger = std::function<void(const std::string& text)>;
void SetExceptionLogger(TExceptionLogger logger);
void LogException(const std::string& where, const std::exception_ptr& e);

// Runs f, catching everything; returns false when it threw (after logging).
template <class F>
bool SafeCall(const char* where, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        LogException(where, std::current_exception());
        return false;
    }
}

// Calls an event handler if assigned, catching everything.
template <class Fn, class... A>
void Fire(const char* where, const Fn& handler, A&&... args) noexcept {
    if (!handler) return;
    try {
        handler(std::forward<A>(args)...);
    } catch (...) {
        LogException(where, std::current_exception());
    }
}

// Adds a handler after the one already assigned, so that a base class's
// handler runs first: ChainEvent(OnCreate, [this](TObject*) { ... }).
template <class R, class... A, class F>
void ChainEvent(std::function<R(A...)>& event, F&& next) {
    auto prev = std::move(event);
    std::function<R(A...)> n(std::forward<F>(next));
    event = [prev = std::move(prev), n = std::move(n)](A... args) {
        if (prev) prev(args...);
        return n(args...);
    };
}

// ---------------------------------------------------------------------------
enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
};
using TComponentState = unsigned;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    // Names are unique among the owner's components (case-insensitive);
    // a duplicate throws std::invalid_argument and leaves the name unchanged.
    virtual void SetName(const std::string& name);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    const std::vector<TComponent*>& ComponentList() const { return FComponents; }
    int ComponentIndex() const;
    // Direct owned component by name, ignoring case; nullptr if none.
    TComponent* FindComponent(const std::string& name) const;

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    // Frees all owned components, last created first.
    void DestroyComponents();

    // `other` gets Notification(this, opRemove) when this component goes.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    TComponentState ComponentState() const { return FComponentState; }
    // Loading bracket: sets csLoading; EndLoading runs Loaded() once on this
    // component and every owned component that was loading.
    void BeginLoading();
    void EndLoading();

    intptr_t Tag = 0;

    void BeforeDestruction() override;

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void Loaded();
    virtual void ValidateRename(TComponent* c, const std::string& oldName, const std::string& newName);

    TComponentState FComponentState = 0;

private:
    void DetachFromOwner();

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// Two-phase creation: the C++ constructor, then AfterConstruction (which for
// forms runs DoCreate / OnCreate).
template <class T, class... A>
T* Create(A&&... args) {
    static_assert(std::is_base_of_v<TObject, T>);
    T* p = new T(std::forward<A>(args)...);
    try {
        p->AfterConstruction();
    } catch (...) {
        p->Free();
        throw;
    }
    return p;
}

// unique_ptr that ends its object with Free().
struct FreeDeleter {
    void operator()(TObject* p) const {
        if (p) p->Free();
    }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

template <class T, class... A>
Owned<T> MakeOwned(A&&... args) {
    return Owned<T>(Create<T>(std::forward<A>(args)...));
}

// Case-insensitive comparison of ASCII identifiers.
bool SameName(const std::string& a, const std::string& b);

}  // namespace vcl
