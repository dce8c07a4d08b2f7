#include "frame/ModuleServices.h"

#include "frame/DebugLog.h"
#include "frame/ParamStrings.h"

#include <rtl/SysUtils.h>

#include <cstring>
#include <unordered_map>

namespace frame {

namespace {
std::unordered_map<std::string, TServerClassRec>& Table() {
    static std::unordered_map<std::string, TServerClassRec> t;
    return t;
}
}  // namespace

void RegisterServerClass(const TServerClassRec& rec) { Table()[UpperCaseA(rec.Name)] = rec; }
void ClearServerClasses() { Table().clear(); }

std::vector<std::function<void()>>& ServicesInitList() {
    static std::vector<std::function<void()>> l;
    return l;
}

std::vector<std::function<void()>>& ServicesFinalList() {
    static std::vector<std::function<void()>> l;
    return l;
}

const TServerClassRec* GetServiceClass(const std::string& name, std::string& errorText) {
    try {
        auto it = Table().find(UpperCaseA(name));
        if (it == Table().end()) {
            errorText = rtl::Format("%s服务不存在或尚未注册！", {name});
            return nullptr;
        }
        return &it->second;
    } catch (const std::exception& e) {
        errorText = e.what();
        return nullptr;
    }
}

void ServicesInit() {
    auto& l = ServicesInitList();
    for (size_t i = 0; i < l.size(); ++i) {
        try {
            if (l[i]) l[i]();
        } catch (const std::exception& e) {
            ErrorLog(std::string(e.what()) + rtl::Format("[ServicesInit_50F165E61988]ServicesInitList[%d]", {int(i)}));
        } catch (...) {
            ErrorLog(rtl::Format("[ServicesInit_50F165E61988]ServicesInitList[%d]", {int(i)}));
        }
    }
}

void ServicesFinal() {
    auto& l = ServicesFinalList();
    for (size_t k = l.size(); k-- > 0;) {
        try {
            if (l[k]) l[k]();
        } catch (const std::exception& e) {
            ErrorLog(std::string(e.what()) + rtl::Format("[ServicesFinal_50F165E61988]ServicesFinalList[%d]", {int(k)}));
        } catch (...) {
            ErrorLog(rtl::Format("[ServicesFinal_50F165E61988]ServicesFinalList[%d]", {int(k)}));
        }
    }
}

bool CopyToBuffer(const std::string& text, char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return text.empty();
    size_t n = text.size();
    bool whole = n < capacity;
    if (!whole) {
        n = capacity - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return whole;
}

}  // namespace frame
