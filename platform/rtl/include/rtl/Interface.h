#pragma once
// Reference-counted interfaces identified by GUIDs, as they cross library
// boundaries: IInterface with QueryInterface/AddRef/Release, and an intrusive
// smart pointer that holds one reference.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace rtl {

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    friend bool operator==(const TGUID& a, const TGUID& b) {
        return std::memcmp(&a, &b, sizeof(TGUID)) == 0;
    }
    bool IsEmpty() const { return *this == TGUID{}; }
};

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case).
// Returns false and leaves `out` alone for anything else.
bool StringToGUID(const std::string& text, TGUID& out);
// Text of a GUID in upper case, with braces when `braces` is true.
std::string GUIDToString(const TGUID& g, bool braces = true);
// A GUID from its text; an invalid text gives the empty GUID.
TGUID GUIDOf(const std::string& text);

enum : int32_t { S_OK = 0, E_NOINTERFACE = static_cast<int32_t>(0x80004002) };

// Every interface derives from IInterface virtually
// (`class IFoo : public virtual rtl::IInterface`), so that an implementation
// can combine several interfaces with TInterfacedObject and keep one count.
class IInterface {
public:
    virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    virtual ~IInterface() = default;
};

inline const TGUID IID_IInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Holds one reference to an interface; copies add one, destruction releases.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    ComPtr(const ComPtr<U>& o) : p_(o.get()) { if (p_) p_->AddRef(); }
    ~ComPtr() { reset(); }

    ComPtr& operator=(ComPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    // Adopts a pointer that already carries a reference (as QueryInterface returns).
    static ComPtr Adopt(T* p) { ComPtr r; r.p_ = p; return r; }

    void reset() { if (p_) { T* p = std::exchange(p_, nullptr); p->Release(); } }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Address for out-parameters; releases what was held.
    T** put() { reset(); return &p_; }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// QueryInterface through a typed pointer: the result holds its own reference, or is empty.
template <class To, class From>
ComPtr<To> Supports(From* obj, const TGUID& iid) {
    if (!obj) return {};
    void* out = nullptr;
    if (obj->QueryInterface(iid, &out) != S_OK || !out) return {};
    return ComPtr<To>::Adopt(static_cast<To*>(out));
}
template <class To, class From>
ComPtr<To> Supports(const ComPtr<From>& obj, const TGUID& iid) { return Supports<To>(obj.get(), iid); }

// Base for implementations: a thread-safe count, deleting itself at zero.
// Derived classes answer their own interface ids in QueryInterface and fall
// back to TInterfacedObject::QueryInterface for IInterface.
class TInterfacedObject : public virtual IInterface {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override {
        if (iid == IID_IInterface) { *obj = static_cast<IInterface*>(this); AddRef(); return S_OK; }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    int32_t AddRef() override { return ++refs_; }
    int32_t Release() override {
        int32_t r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    int32_t RefCount() const { return refs_; }

protected:
    ~TInterfacedObject() override = default;

private:
    std::atomic<int32_t> refs_{0};
};

// One interface an implementation answers: its type and its id.
template <class I, const TGUID& Id>
struct Implements {
    using Interface = I;
    static const TGUID& Iid() { return Id; }
};

// Base for an implementation of the listed interfaces (each an Implements<>):
// one reference count, and a QueryInterface that answers each listed id with
// the object as that interface, IInterface itself, and E_NOINTERFACE for
// anything else. An implementation that offers further ids overrides
// QueryInterface, answers its own and falls back to this one.
//
//   class Foo final : public rtl::TInterfaced<rtl::Implements<IFoo, IID_IFoo>> { ... };
template <class... Entries>
class TInterfaced : public TInterfacedObject, public Entries::Interface... {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override {
        void* found = nullptr;
        ((found = found ? found : (iid == Entries::Iid() ? static_cast<typename Entries::Interface*>(this) : nullptr)),
         ...);
        if (!found) return TInterfacedObject::QueryInterface(iid, obj);
        *obj = found;
        AddRef();
        return S_OK;
    }
    int32_t AddRef() override { return TInterfacedObject::AddRef(); }
    int32_t Release() override { return TInterfacedObject::Release(); }

protected:
    ~TInterfaced() override = default;
};

}  // namespace rtl
