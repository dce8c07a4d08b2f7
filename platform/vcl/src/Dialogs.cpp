/*
 * Turns a dialog's fields into one request, has it answered, and copies an accepted answer back.
 * Ask hands the request to the installed provider if there is one, otherwise to QtDialog, which
 * opens the matching Qt picker. The provider is process-wide state, so it must be set before the
 * Execute or SelectDirectory call it should serve. A cancelled dialog returns false and leaves the
 * caller's fields as they were.
 */
#include "vcl/Dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace vcl {

namespace {
TDialogProvider& Provider() {
    static TDialogProvider p;
    return p;
}

// Keeps empty fields and returns at least one element: "a||b" gives "a", "", "b", and an empty
// string gives one empty element.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

TDialogAnswer QtDialog(const TDialogRequest& r) {
    TDialogAnswer a;
    QString title = QString::fromStdString(r.Title);
    QString dir = QString::fromStdString(r.InitialDir);
    if (!r.FileName.empty()) dir = dir.isEmpty() ? QString::fromStdString(r.FileName) : dir + "/" + QString::fromStdString(r.FileName);
    QString filters = QString::fromStdString(QtFilterFromDelphi(r.Filter));
    QStringList list = filters.split(";;");
    // FilterIndex counts from 1. An index out of range leaves the selection null, so Qt picks the
    // starting filter.
    QString selected = r.FilterIndex >= 1 && r.FilterIndex <= list.size() ? list[r.FilterIndex - 1] : QString();
    switch (r.kind) {
        case TDialogRequest::Kind::Folder: {
            QString d = QFileDialog::getExistingDirectory(nullptr, title, dir);
            if (!d.isEmpty()) a.Files.push_back(d.toStdString());
            break;
        }
        case TDialogRequest::Kind::Save: {
            QString f = QFileDialog::getSaveFileName(nullptr, title, dir, filters, &selected);
            if (!f.isEmpty()) a.Files.push_back(f.toStdString());
            break;
        }
        default: {
            if (r.MultiSelect) {
                for (const QString& f : QFileDialog::getOpenFileNames(nullptr, title, dir, filters, &selected))
                    a.Files.push_back(f.toStdString());
            } else {
                QString f = QFileDialog::getOpenFileName(nullptr, title, dir, filters, &selected);
                if (!f.isEmpty()) a.Files.push_back(f.toStdString());
            }
        }
    }
    a.Accepted = !a.Files.empty();
    // The file pickers write the chosen filter text into selected, and its position becomes a
    // 1-based index again. Text not in the list gives -1 + 1 = 0, which max raises to 1.
    a.FilterIndex = std::max(1, static_cast<int>(list.indexOf(selected)) + 1);
    return a;
}

TDialogAnswer Ask(const TDialogRequest& r) {
    if (Provider()) return Provider()(r);
    return QtDialog(r);
}
}  // namespace

// An empty provider brings the Qt dialogs back, because Ask tests it on each request.
void SetDialogProvider(TDialogProvider provider) { Provider() = std::move(provider); }

// Each name and mask pair yields one entry, which keeps FilterIndex in step with the list QtDialog
// splits. "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)". A last name without
// a mask serves as its own mask.
std::string QtFilterFromDelphi(const std::string& filter) {
    if (filter.empty()) return "";
    auto parts = Split(filter, '|');
    std::string out;
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string name = parts[i];
        std::string mask = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        for (char& c : mask)
            if (c == ';') c = ' ';
        if (!out.empty()) out += ";;";
        out += name + " (" + mask + ")";
    }
    return out;
}

bool TOpenDialog::Execute() {
    TDialogRequest r;
    r.kind = DialogKind();
    r.Title = Title;
    r.InitialDir = InitialDir;
    r.FileName = FileName;
    r.Filter = Filter;
    r.DefaultExt = DefaultExt;
    r.FilterIndex = FilterIndex;
    r.MultiSelect = Options & ofAllowMultiSelect;
    TDialogAnswer a;
    if (!SafeCall("file dialog", [&] { a = Ask(r); })) return false;
    // A provider fills in the answer itself, so Accepted alone does not prove that Files.front()
    // exists.
    if (!a.Accepted || a.Files.empty()) return false;
    Files = a.Files;
    FileName = a.Files.front();
    FilterIndex = a.FilterIndex;
    return true;
}

bool TSaveDialog::Execute() {
    if (!TOpenDialog::Execute()) return false;
    if (!DefaultExt.empty()) {
        // Only the part after the last slash is searched for a dot, so "/a.b/report" with "txt"
        // still becomes "/a.b/report.txt".
        auto slash = FileName.find_last_of('/');
        std::string base = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
        if (base.find('.') == std::string::npos) {
            std::string ext = DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt;
            FileName += "." + ext;
            if (!Files.empty()) Files.front() = FileName;
        }
    }
    return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
    TDialogRequest r;
    r.kind = TDialogRequest::Kind::Folder;
    r.Title = caption;
    // directory is both input and result; root is only the starting point when directory is empty.
    r.InitialDir = directory.empty() ? root : directory;
    TDialogAnswer a;
    if (!SafeCall("folder dialog", [&] { a = Ask(r); })) return false;
    if (!a.Accepted || a.Files.empty()) return false;
    directory = a.Files.front();
    return true;
}

}  // namespace vcl
