#pragma once
// Two of the web entry points: the service-site login page as a host page
// (LoginToSYW) and the points mall in the web dialog (ToJFSC).

#include <string>

#include <vcl/Controls.h>
#include <win/Windows.h>

namespace web {

// A TfrmWebShow of the service-site kind for the parameter string, handed to
// the host in parent and opened. True.
bool LoginToSYW(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
// The points mall ([WEBHOST] ToJFSCUrl of the product settings) in the web
// dialog "积分商城", 930 by 640, maximise button shown, no button bar.
void ToJFSC(win::HWND appHandle);

}  // namespace web
