/*
 * Keeps a tree of menu items independent of Qt and turns it into a QMenu when a popup is shown.
 * Popup fires OnPopup first, so a handler can still alter the items, then builds the menu and runs
 * it. A chosen QAction leads back to the item's Click. Parent links and child lists are changed
 * together in Insert and Remove.
 */
#include "vcl/Menus.h"

#include "vcl/ImgList.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace vcl {

namespace {
std::function<void(TPopupMenu&, TPoint)>& PopupHandler() {
    static std::function<void(TPopupMenu&, TPoint)> h;
    return h;
}
}  // namespace

namespace testing {
void SetPopupHandler(std::function<void(TPopupMenu& menu, TPoint at)> handler) { PopupHandler() = std::move(handler); }
}  // namespace testing

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // The children lose their parent link first, so that their own destructors do not call Remove
    // on this item while it is being destroyed.
    for (TMenuItem* i : FItems) i->FParentItem = nullptr;
    // Sub-items without another owner belong to this item.
    std::vector<TMenuItem*> own;
    for (TMenuItem* i : FItems)
        if (!i->Owner()) own.push_back(i);
    FItems.clear();
    for (TMenuItem* i : own) i->Free();
    if (FParentItem) FParentItem->Remove(this);
}

void TMenuItem::SetCaption(const std::string& s) { FCaption = s; }
void TMenuItem::SetChecked(bool v) {
    FChecked = v;
    // Checking a radio item clears the other radio items with the same GroupIndex under the same
    // parent. FChecked is written directly, so no further SetChecked runs for them.
    if (v && RadioItem && FParentItem)
        for (TMenuItem* o : FParentItem->FItems)
            if (o != this && o->RadioItem && o->GroupIndex == GroupIndex) o->FChecked = false;
}
void TMenuItem::SetEnabled(bool v) { FEnabled = v; }
void TMenuItem::SetVisible(bool v) { FVisible = v; }

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // Taking the item out of its old parent comes before the clamp, since that may be this very
    // menu: moving an item to index 3 of a three-item menu leaves two others, and the index
    // becomes 2.
    if (item->FParentItem) item->FParentItem->Remove(item);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParentItem = this;
}
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParentItem = nullptr;
}
// Unlike the destructor, this frees the children whether or not they have an owner.
void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* i = FItems.back();
        Remove(i);
        i->Free();
    }
}
// Looks at direct children only and ignores accelerator marks, so "File" finds "&File". The first
// match wins.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    auto strip = [](const std::string& s) {
        std::string o;
        for (char c : s)
            if (c != '&') o += c;
        return o;
    };
    for (TMenuItem* i : FItems)
        if (strip(i->FCaption) == strip(caption)) return i;
    return nullptr;
}

void TMenuItem::Click() {
    if (!FEnabled) return;
    // The check mark flips before OnClick, so the handler sees the new state.
    if (AutoCheck) SetChecked(!FChecked);
    Fire("OnClick", OnClick, this);
}

void TMenuItem::BuildInto(QMenu* menu) {
    for (TMenuItem* item : FItems) {
        if (!item->FVisible) continue;
        if (item->FCaption == "-") {
            menu->addSeparator();
            continue;
        }
        QString text = QString::fromStdString(item->FCaption);
        if (!item->FItems.empty()) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(item->FEnabled);
            item->BuildInto(sub);
            item->FAction = sub->menuAction();
            continue;
        }
        QAction* a = menu->addAction(text);
        a->setEnabled(item->FEnabled);
        // QAction ignores setChecked unless it is checkable, so this has to come first.
        a->setCheckable(item->FChecked || item->AutoCheck || item->RadioItem);
        a->setChecked(item->FChecked);
        item->FAction = a;
        QObject::connect(a, &QAction::triggered, menu, [item] { SafeCall("TMenuItem.Click", [item] { item->Click(); }); });
    }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}
TPopupMenu::~TPopupMenu() {
    // The Qt menu goes before the items, because its actions hold plain pointers to them.
    FMenu.reset();
    FItems.reset();
}

void TPopupMenu::Popup(int x, int y) {
    Fire("OnPopup", OnPopup, this);
    if (PopupHandler()) {
        // A copy is called, so a handler may replace the installed one while it runs.
        auto h = PopupHandler();
        SafeCall("popup handler", [&] { h(*this, TPoint{x, y}); });
        return;
    }
    FMenu = std::make_unique<QMenu>();
    FItems->BuildInto(FMenu.get());
    FMenu->exec(QPoint(x, y));
}

}  // namespace vcl
