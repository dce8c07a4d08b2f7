#pragma once
// Helpers for tests that drive forms: find a component by name anywhere in
// an owner tree, click a control, press keys and type text through Qt's own
// event path (so KeyPreview, OnKeyDown and OnKeyPress all take part).

#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <string>

namespace vcl::testing {

// The component named `name` owned by root or, depth first, by what root owns.
TComponent* FindByName(TComponent& root, const std::string& name);

template <class T = TComponent>
T* Find(TComponent& root, const std::string& name) {
    return dynamic_cast<T*>(FindByName(root, name));
}

// Left press and release at the centre of the control.
void Click(TControl& c);
void DblClick(TControl& c);
// Key down (with the character `text` when given) and key up.
void PressKey(TWinControl& c, uint16_t vk, TShiftState shift = 0, const std::string& text = "");
// Types every character of `text` (UTF-8).
void TypeText(TWinControl& c, const std::string& text);
// Runs queued events (deferred frees, posted messages).
void ProcessEvents();

}  // namespace vcl::testing
