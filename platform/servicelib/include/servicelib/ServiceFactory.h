#pragma once
// The service factory of libServiceLib.so: hands out service objects by URL
// (svrlib://domain/name.svr), keeps a process-wide URL -> object map, and
// keeps the service domains with their configuration.
//
// Entry points of the library (resolved with dlsym by the modules that load
// it): `ServiceFactory` returns the process's factory (the same object on
// every call; the pointer is borrowed, take a reference with ComPtr),
// `FreeServiceFactory` drops the registered services and the factory.
//
// Domains. A URL svrlib://qnportal.kestra/KestraApp.svr names the domain path
// "qnportal.kestra": the top-level domain "qnportal" and its child "kestra".
// Each domain has a name, a base folder (ends with "/") and configuration
// files by key. The key "" is the domain's default file "ServiceLib.xml";
// AddConfigFile adds others (each is loaded as well).
// svrlib://servicelib/... is served by this library itself and needs no domain.
//
// Configuration. When a URL of a domain is first resolved, the factory asks
// the configuration loader (SetConfigLoader) for each of the domain's keys;
// the loader finds and deciphers the file and hands its text to the load
// target's LoadConfig. When no loader handles the domain, the factory reads
// BasePath + ConfigPathOf(key) with the extension ".json" as plain text, if
// it exists. The text is JSON:
//
//   {
//     "provider": "libkestrabackend.so",
//     "database": "data/Backend.db",
//     "services": [
//       {"url": "svrlib://qnportal.kestra/KestraSysConfig.svr"},
//       {"url": "svrlib://qnportal.kestra/Other.svr", "library": "libother.so"}
//     ]
//   }
//
// - "provider": the library that answers IRestful calls to URLs of this
//   domain (C ABI of servicelib/Provider.h). "database": handed to it.
// - "services": typed services. Without "library" the service is one of this
//   library's own (by the URL's file name: KestraSysConfig.svr, ...); with
//   "library" that library's `KsCreateService` (Provider.h) makes it.
// - Library paths are relative to the folder of the configuration file (or
//   absolute); a library is loaded only when its resolved path lies inside
//   the application folder (the base path of the top-level domain that holds
//   it); any other path is refused with an error.

#include <cstdint>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

class IServerDomain;

inline const rtl::TGUID IID_IConfigTarget = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x01}};
inline const rtl::TGUID IID_IConfigLoader = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x02}};
inline const rtl::TGUID IID_IServerDomain = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x03}};
inline const rtl::TGUID IID_IServerDomains = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x04}};
inline const rtl::TGUID IID_IServiceFactory = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x05}};
inline const rtl::TGUID IID_IServerObject = {0x8E3A52C1, 0x1D64, 0x4F0B, {0x9C, 0x21, 0x5B, 0x70, 0x3D, 0x6A, 0x90, 0x06}};

// What a configuration loader hands the configuration text to.
class IConfigTarget : public virtual rtl::IInterface {
public:
    // `folder`: the folder of the configuration file (library paths are
    // relative to it); `text`/`size`: the text, `size` may count a closing NUL;
    // `flags`: 0. False when the text is not a valid configuration (ErrorText).
    virtual bool LoadConfig(const std::string& folder, const char* text, size_t size, uint32_t flags) = 0;
    virtual std::string ErrorText() = 0;
};

// Installed with IServerDomains::SetConfigLoader; called when the factory
// needs the configuration of `key` in `domain` while resolving `uri`.
// Set `handled` when the loader took care of it (even if it failed). A
// loader that cannot read a configuration it is responsible for (a damaged
// file) throws a std::exception: its text becomes the domain's
// configuration error, which every call into the domain then reports.
class IConfigLoader : public virtual rtl::IInterface {
public:
    virtual void LoadConfig(IServerDomain* domain, IConfigTarget* target, const std::string& uri,
                            bool& handled, const std::string& key) = 0;
};

class IServerDomain : public virtual rtl::IInterface {
public:
    virtual std::string Name() = 0;
    // Dotted path from the top-level domain: "qnportal.kestra".
    virtual std::string FullName() = 0;
    // The domain's folder, ending with "/".
    virtual std::string BasePath() = 0;
    virtual rtl::ComPtr<IServerDomain> Parent() = 0;

    // Child domains. AddDomain appends (a child of that name already there is
    // returned as it is); InsertDomain puts the new child at `index`.
    virtual rtl::ComPtr<IServerDomain> AddDomain(const std::string& name, const std::string& path) = 0;
    virtual rtl::ComPtr<IServerDomain> InsertDomain(int index, const std::string& name, const std::string& path) = 0;
    virtual int DomainCount() = 0;
    virtual rtl::ComPtr<IServerDomain> DomainAt(int index) = 0;
    virtual rtl::ComPtr<IServerDomain> FindDomain(const std::string& name) = 0;

    // Configuration files by key, relative to BasePath. "" is "ServiceLib.xml".
    virtual void AddConfigFile(const std::string& key, const std::string& fileName) = 0;
    // The relative path for `key`; "" for an unknown key.
    virtual std::string ConfigPathOf(const std::string& key) = 0;
    virtual std::vector<std::string> ConfigKeys() = 0;
};

class IServerDomains : public virtual rtl::IInterface {
public:
    virtual void SetConfigLoader(IConfigLoader* loader) = 0;
    // Top-level domains (a name already there is returned as it is).
    virtual rtl::ComPtr<IServerDomain> AddDomain(const std::string& name, const std::string& path) = 0;
    virtual rtl::ComPtr<IServerDomain> InsertDomain(int index, const std::string& name, const std::string& path) = 0;
    virtual int Count() = 0;
    virtual rtl::ComPtr<IServerDomain> DomainAt(int index) = 0;
    // By dotted path ("qnportal.kestra"); none when unknown.
    virtual rtl::ComPtr<IServerDomain> FindDomain(const std::string& fullName) = 0;
    // The domain of a URL (none when unknown) and its base folder ("" when unknown).
    virtual rtl::ComPtr<IServerDomain> DomainOf(const std::string& url) = 0;
    virtual std::string BasePath(const std::string& url) = 0;
    // Forgets the loaded configuration, so the next resolve loads it again.
    virtual void ReloadConfig() = 0;
};

// Optional interface of a service object: told its URL when it is created.
class IServerObject : public virtual rtl::IInterface {
public:
    virtual void InitServer(const std::string& url) = 0;
};

class IServiceFactory : public virtual rtl::IInterface {
public:
    virtual rtl::ComPtr<IServerDomains> GetDomains() = 0;
    // The object registered under `url` (case-insensitive), or none.
    virtual rtl::ComPtr<rtl::IInterface> FindService(const std::string& url) = 0;
    // Makes a new object for `url` and puts its `iid` interface (with one
    // reference) into *obj. 0 on success; on failure a non-zero code, *obj
    // none, and LastError holds the reason. *obj must be cast to the type of
    // that interface (interfaces derive IInterface virtually, so it is not an
    // IInterface pointer); CreateServiceAs does this.
    virtual int32_t CreateService(const std::string& url, const rtl::TGUID& iid, uint32_t options, void** obj) = 0;
    // Registers `obj` under `url` for FindService (replacing an earlier one);
    // none removes the entry.
    virtual void RegisterService(const std::string& url, rtl::IInterface* obj) = 0;
    virtual std::string LastError() = 0;
};

// Error codes of CreateService.
enum : int32_t {
    SF_OK = 0,
    SF_E_BADURL = 1,          // not svrlib://domain/name
    SF_E_UNKNOWNDOMAIN = 2,   // no such domain
    SF_E_CONFIG = 3,          // the domain's configuration failed to load
    SF_E_UNKNOWNSERVICE = 4,  // nobody serves the URL
    SF_E_LIBRARY = 5,         // the serving library was refused or failed to load
    SF_E_CREATE = 6,          // the library failed to make the object
    SF_E_NOINTERFACE = 7,     // the object does not support the interface
};

// Typed helper over CreateService.
template <class T>
int32_t CreateServiceAs(IServiceFactory* f, const std::string& url, const rtl::TGUID& iid, rtl::ComPtr<T>& out) {
    void* p = nullptr;
    int32_t rc = f->CreateService(url, iid, 0, &p);
    out = rc == 0 && p ? rtl::ComPtr<T>::Adopt(static_cast<T*>(p)) : rtl::ComPtr<T>();
    return rc;
}

// Entry points, exported extern "C" under these names.
using TServiceFactoryProc = IServiceFactory* (*)();
using TFreeServiceFactoryProc = void (*)();
inline constexpr const char* kServiceFactoryEntry = "ServiceFactory";
inline constexpr const char* kFreeServiceFactoryEntry = "FreeServiceFactory";
// File name of the library in an application folder.
inline constexpr const char* kServiceLibFileName = "libServiceLib.so";

}  // namespace servicelib
