#pragma once
// Open, save and folder dialogs behind one seam: a test sets a provider that
// answers instead of a person; without one the Qt file dialogs are shown.

#include "vcl/Classes.h"

#include <functional>
#include <string>
#include <vector>

namespace vcl {

struct TDialogRequest {
    enum class Kind { Open, Save, Folder } kind = Kind::Open;
    std::string Title;
    std::string InitialDir;
    std::string FileName;
    std::string Filter;  // "Text files (*.txt)|*.txt|All|*.*"
    std::string DefaultExt;
    int FilterIndex = 1;
    bool MultiSelect = false;
};

struct TDialogAnswer {
    bool Accepted = false;
    std::vector<std::string> Files;  // the chosen file(s) or folder
    int FilterIndex = 1;
};

using TDialogProvider = std::function<TDialogAnswer(const TDialogRequest&)>;
// nullptr restores the Qt dialogs.
void SetDialogProvider(TDialogProvider provider);

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,
    ofAllowMultiSelect = 1u << 1,
    ofPathMustExist = 1u << 2,
    ofFileMustExist = 1u << 3,
    ofHideReadOnly = 1u << 4,
};

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string FileName;
    std::vector<std::string> Files;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string DefaultExt;
    std::string Title;
    unsigned Options = ofHideReadOnly;
    // true when the user chose a file (FileName/Files then hold it).
    virtual bool Execute();

protected:
    virtual TDialogRequest::Kind DialogKind() const { return TDialogRequest::Kind::Open; }
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    // Adds DefaultExt to a chosen name without an extension.
    bool Execute() override;

protected:
    TDialogRequest::Kind DialogKind() const override { return TDialogRequest::Kind::Save; }
};

// Asks for a folder; true with `directory` set when one was chosen.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

// Delphi filter "a|*.x|b|*.y" as a Qt filter list "a (*.x);;b (*.y)".
std::string QtFilterFromDelphi(const std::string& filter);

}  // namespace vcl
