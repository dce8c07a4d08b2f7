#pragma once
// Automatic data import at start-up: the state the outside transfer step left
// (SetIsTransfer) and the start-up import through the batch company dialog
// (AutoImportData).
//
// Not part of this build yet: both log that they are not available and
// change nothing.

namespace frame {

// Loads the import state from the transfer settings file.
void SetIsTransfer();
// The start-up import (right after SetIsTransfer).
void AutoImportData();

}  // namespace frame
