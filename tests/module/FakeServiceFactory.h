#pragma once
// A service factory for tests of the module's service client: services by
// URL from a table, creation that can be made to fail, and counts.

#include <servicelib/PlatformServices.h>
#include <servicelib/ServiceFactory.h>

#include <map>
#include <string>

namespace kstest {

class FakeSysConfig : public rtl::TInterfacedObject, public servicelib::IKestraSysConfig {
public:
    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override {
        if (iid == servicelib::IID_IKestraSysConfig) {
            *obj = static_cast<servicelib::IKestraSysConfig*>(this);
            AddRef();
            return rtl::S_OK;
        }
        return rtl::TInterfacedObject::QueryInterface(iid, obj);
    }
    int32_t AddRef() override { return rtl::TInterfacedObject::AddRef(); }
    int32_t Release() override { return rtl::TInterfacedObject::Release(); }
    std::string ReadString(const std::string& s, const std::string& k, const std::string& def) override {
        auto it = values.find(s + "/" + k);
        return it == values.end() ? def : it->second;
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override { values[s + "/" + k] = v; }
    bool ReadBool(const std::string&, const std::string&, bool def) override { return def; }
    bool RiskWarningEnabled() override { return false; }
    std::map<std::string, std::string> values;
};

class FakeServiceFactory : public rtl::TInterfacedObject, public servicelib::IServiceFactory {
public:
    int32_t AddRef() override { return rtl::TInterfacedObject::AddRef(); }
    int32_t Release() override { return rtl::TInterfacedObject::Release(); }
    rtl::ComPtr<servicelib::IServerDomains> GetDomains() override { return {}; }
    rtl::ComPtr<rtl::IInterface> FindService(const std::string& url) override {
        ++finds;
        auto it = registered.find(url);
        return it == registered.end() ? nullptr : it->second;
    }
    int32_t CreateService(const std::string& url, const rtl::TGUID& iid, uint32_t, void** obj) override {
        ++creates;
        *obj = nullptr;
        if (url == failUrl) {
            lastError = "no such service";
            return servicelib::SF_E_UNKNOWNSERVICE;
        }
        if (iid != servicelib::IID_IKestraSysConfig) return servicelib::SF_E_NOINTERFACE;
        auto* s = new FakeSysConfig;
        return s->QueryInterface(iid, obj);
    }
    void RegisterService(const std::string& url, rtl::IInterface* obj) override {
        ++registrations;
        registered[url] = rtl::ComPtr<rtl::IInterface>(obj);
    }
    std::string LastError() override { return lastError; }

    std::map<std::string, rtl::ComPtr<rtl::IInterface>> registered;
    std::string failUrl;
    std::string lastError;
    int finds = 0, creates = 0, registrations = 0;
};

}  // namespace kstest
