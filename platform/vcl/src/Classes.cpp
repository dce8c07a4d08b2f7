/*
 * Implements the object base: freeing, class names, component ownership, free notifications,
 * loading state and the reporting of exceptions. An owner lists its components in FComponents and
 * frees them from its destructor, while each component points back through FOwner; InsertComponent
 * and RemoveComponent change both sides together. Components that refer to one another without
 * owning can be told of each other's end through FFreeNotifies. LogException offers an exception
 * to the application hook first, then to the logger, then to stderr.
 */
#include "vcl/Classes.h"

#include "Internal.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <cxxabi.h>

#include <rtl/SysUtils.h>

namespace vcl {

namespace {
// Guards the logger that Logger() returns.
std::mutex gLogMutex;
TExceptionLogger& Logger() {
    static TExceptionLogger logger;
    return logger;
}
std::function<bool(const std::string&, const std::exception_ptr&)>& AppHook() {
    static std::function<bool(const std::string&, const std::exception_ptr&)> hook;
    return hook;
}
}  // namespace

void SetExceptionLogger(TExceptionLogger logger) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    Logger() = std::move(logger);
}

namespace detail {
void SetApplicationExceptionHook(std::function<bool(const std::string&, const std::exception_ptr&)> hook) {
    AppHook() = std::move(hook);
}
}  // namespace detail

void LogException(const std::string& where, const std::exception_ptr& e) {
    std::string message;
    try {
        // A null pointer skips the rethrow and leaves the message empty, so that only the place is
        // reported.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        message = ex.what();
    } catch (...) {
        message = "unknown exception";
    }
    // The application's OnException, when assigned, takes the exception.
    if (AppHook()) {
        try {
            // A hook that returns true has dealt with the exception; false passes it on to the
            // logger.
            if (AppHook()(where, e)) return;
        } catch (...) {
            message += " (and the application's exception handler threw)";
        }
    }
    std::string text = where + ": " + message;
    // The logger is copied under the lock and called outside it, so a logger that calls
    // SetExceptionLogger does not deadlock.
    TExceptionLogger logger;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        logger = Logger();
    }
    if (logger) {
        try {
            logger(text);
            return;
        } catch (...) {
        }
    }
    std::cerr << "[vcl] " << text << std::endl;
}

void TObject::Free() {
    // A second Free during destruction returns here, so the object is deleted once.
    // BeforeDestruction runs while the object is still whole, so overrides in derived classes are
    // reached.
    if (FDestroying) return;
    FDestroying = true;
    SafeCall("BeforeDestruction", [this] { BeforeDestruction(); });
    delete this;
}

std::string TObject::ClassName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last scope mark: vcl::TTabSheet gives TTabSheet.
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

bool SameName(const std::string& a, const std::string& b) { return rtl::SameText(a, b); }

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState |= csDestroying;
    // Non-owners that asked to be told.
    while (!FFreeNotifies.empty()) {
        TComponent* c = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The link is cut on the other side before the call, so the other component does not come
        // back to this one when it is destroyed in turn.
        auto& theirs = c->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        TComponent* self = this;
        SafeCall("Notification", [c, self] { c->Notification(self, TOperation::opRemove); });
    }
    // Derived destructors have finished by now, so a Notification that RemoveComponent sends to
    // this object reaches only the empty version in TComponent.
    DestroyComponents();
    DetachFromOwner();
}

void TComponent::BeforeDestruction() {
    FComponentState |= csDestroying;
}

void TComponent::DetachFromOwner() {
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    // Frees from the back and rereads the list each time, since a component's destructor may free
    // its siblings. Removing it first clears its FOwner, so its own destructor has no owner to
    // detach from.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        RemoveComponent(c);
        c->Free();
    }
}

void TComponent::InsertComponent(TComponent* c) {
    // Null and a component already owned here are ignored. A component has one owner at a time, so
    // it leaves the old one before it joins this one.
    if (!c || c->FOwner == this) return;
    if (c->FOwner) c->FOwner->RemoveComponent(c);
    if (!c->FName.empty() && FindComponent(c->FName))
        throw std::invalid_argument("A component named " + c->FName + " already exists");
    FComponents.push_back(c);
    c->FOwner = this;
    Notification(c, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(FComponents.begin(), FComponents.end(), c);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    c->FOwner = nullptr;
    TComponent* self = this;
    SafeCall("Notification", [self, c] { self->Notification(c, TOperation::opRemove); });
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& v = FOwner->FComponents;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameName(c->FName, name)) return c;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* c, const std::string& oldName, const std::string& newName) {
    // An empty name never clashes, and a new name that SameName equates with the old one needs no
    // search. SetName calls this before it stores the name, so a throw leaves the old name in
    // place.
    if (!newName.empty() && !SameName(oldName, newName)) {
        TComponent* other = FindComponent(newName);
        if (other && other != c)
            throw std::invalid_argument("A component named " + newName + " already exists");
    }
}

void TComponent::SetName(const std::string& name) {
    if (name == FName) return;
    if (FOwner) FOwner->ValidateRename(this, FName, name);
    FName = name;
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    // The link is entered on both sides, so whichever component is destroyed first finds the
    // other. A pair is linked once, however often this is called.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(other);
        other->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), other), FFreeNotifies.end());
    other->FFreeNotifies.erase(std::remove(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this),
                               other->FFreeNotifies.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::BeginLoading() {
    FComponentState |= csLoading;
    for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
    // Children finish first, so a component's Loaded runs after theirs. The loop walks a copy
    // because a Loaded handler may add or remove components.
    for (TComponent* c : std::vector<TComponent*>(FComponents)) c->EndLoading();
    if (FComponentState & csLoading) {
        // Cleared before Loaded runs, so a repeated EndLoading does not call it again.
        FComponentState &= ~csLoading;
        SafeCall("Loaded", [this] { Loaded(); });
    }
}

void TComponent::Loaded() {}

}  // namespace vcl
