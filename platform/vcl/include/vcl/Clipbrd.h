#pragma once
// The clipboard (Delphi's Clipboard of unit Clipbrd): its text.

#include <string>

namespace vcl {

class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& text);
};

// The application's clipboard.
TClipboard& Clipboard();

}  // namespace vcl
