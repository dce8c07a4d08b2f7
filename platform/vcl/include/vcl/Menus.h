#pragma once
// Pop-up menus and their items, over QMenu.

#include "vcl/Classes.h"
#include "vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QAction;

namespace vcl {

class TImageList;
class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& s);  // "-" is a separator
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    bool RadioItem = false;
    bool AutoCheck = false;
    int ImageIndex = -1;
    int GroupIndex = 0;

    // Sub-items (owned by this item unless they have another owner).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
    TMenuItem* Parent() const { return FParentItem; }
    TMenuItem* Find(const std::string& caption) const;

    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return FAction; }
    // Builds the item into a Qt menu (sub-items as a sub-menu).
    void BuildInto(QMenu* menu);

private:
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
    QAction* FAction = nullptr;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TMenuItem& Items() { return *FItems; }
    // Shows the menu at a screen point and returns when it closes.
    virtual void Popup(int x, int y);
    TPopupAlignment Alignment = TPopupAlignment::paLeft;
    bool AutoPopup = true;
    TImageList* Images = nullptr;
    // The control whose right click opened the menu.
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    // The menu shown by the last Popup (tests read it while it is open).
    QMenu* Menu() const { return FMenu.get(); }

private:
    std::unique_ptr<TMenuItem> FItems;
    std::unique_ptr<QMenu> FMenu;
};

namespace testing {
// Popup() calls this instead of opening a menu when set; it may click items.
void SetPopupHandler(std::function<void(TPopupMenu& menu, TPoint at)> handler);
}

}  // namespace vcl
