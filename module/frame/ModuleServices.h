#pragma once
// The module's own service table, behind the exports
// GetServiceClass_50F165E61988, ServicesInit_50F165E61988 and
// ServicesFinal_50F165E61988: a name -> class record table and the lists of
// initialisation and finalisation routines. Nothing in the module adds to
// them, so the table answers every name with "%s服务不存在或尚未注册！".

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace frame {

struct TServerClassRec {
    std::string Name;
    void* ClassRef = nullptr;
};

// Names compare without regard to case. Registering a name again replaces it.
void RegisterServerClass(const TServerClassRec& rec);
void ClearServerClasses();
std::vector<std::function<void()>>& ServicesInitList();
std::vector<std::function<void()>>& ServicesFinalList();

// The entry of name, or none with errorText "%s服务不存在或尚未注册！" (an
// exception puts its own text there).
const TServerClassRec* GetServiceClass(const std::string& name, std::string& errorText);
// Runs the initialisation routines in list order; a failing routine is
// traced with "[ServicesInit_50F165E61988]ServicesInitList[%d]" and the loop goes on.
void ServicesInit();
// Runs the finalisation routines from last to first, likewise.
void ServicesFinal();

// Copies text into a caller's buffer of capacity bytes (terminator included),
// cut at the last whole UTF-8 character that fits. Returns false when cut.
bool CopyToBuffer(const std::string& text, char* buffer, std::size_t capacity);

}  // namespace frame
