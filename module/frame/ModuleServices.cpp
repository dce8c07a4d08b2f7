#include "frame/ModuleServices.h"

#include "frame/DebugLog.h"

#include <rtl/SysUtils.h>
#include <win/CodePage.h>

#include <cstring>
#include <unordered_map>

namespace frame {

namespace {
std::unordered_map<std::string, TServerClassRec>& Table() {
    static std::unordered_map<std::string, TServerClassRec> t;
    return t;
}
}  // namespace

void RegisterServerClass(const TServerClassRec& rec) { Table()[rtl::UpperCase(rec.Name)] = rec; }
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
        auto it = Table().find(rtl::UpperCase(name));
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
    const std::string fit = win::CutToByteCapacity(win::CP_UTF8, text, capacity - 1);
    std::memcpy(buffer, fit.data(), fit.size());
    buffer[fit.size()] = '\0';
    return fit.size() == text.size();
}

}  // namespace frame
