#pragma once
// TBaseDll: base of the objects that load a platform library on demand, keep
// its handle and resolve its entry points by name. Also the parameter-item
// pair GetParamItem/SetParamItem, which keep the layout of the string they
// change and take the first item of a name even when its value is empty
// (GetParamItem("a=;a=5", "a") is ""), unlike GetParamValue/SetParamValue.

#include <string>

namespace frame {

class TBaseDll {
public:
    // Stores the path and loads the library (LoadDll).
    explicit TBaseDll(const std::string& dllFileName);
    virtual ~TBaseDll();
    TBaseDll(const TBaseDll&) = delete;
    TBaseDll& operator=(const TBaseDll&) = delete;

    // Loads DllFileName when nothing is loaded and the file exists, then calls
    // ResolveEntryPoints with the handle (also when the load gave 0).
    void LoadDll();
    bool IsLoaded() const { return DllHandle != nullptr; }
    // Frees the library; DllHandle becomes empty only when that worked.
    void UnloadDll();

    const std::string& DllFileName() const { return dllFileName_; }

    // Module handle of the loaded library, empty while nothing is loaded.
    void* DllHandle = nullptr;

protected:
    // For descendants: stores the path only. A C++ constructor cannot reach the
    // descendant's ResolveEntryPoints, so the descendant's own constructor
    // calls LoadDll once it is complete.
    struct DeferLoad {};
    TBaseDll(const std::string& dllFileName, DeferLoad) : dllFileName_(dllFileName) {}

    // Looks the descendant's entry points up in the given module (may be empty).
    virtual void ResolveEntryPoints(void* module) {}
    // Resets every stored entry point; the base never calls it.
    virtual void ClearEntryPoints() {}
    // Address of an exported name in the loaded library, or nullptr.
    void* EntryPoint(const char* name) const;

private:
    std::string dllFileName_;
};

// 1-based position of pattern in text at or after start (both compared in
// upper case, only a-z fold); 0 when there is none.
int PosText(const std::string& pattern, const std::string& text, int start);

// The unescaped value of the first item named name; "" when there is none.
std::string GetParamItem(const std::string& params, const std::string& name);

// params with the item name set to the escaped value, every other item left
// in its place and text; an absent name is appended.
std::string SetParamItem(const std::string& params, const std::string& name, const std::string& value);

}  // namespace frame
