#pragma once
#include <string>

class TControl;

// The installer window's run-time skin: the folder "InstallerSkin" beside the program may
// restyle the main window on every show. First "Color.ini", section "Public": the window's
// "Width" and "Height" and the colours (0x00BBGGRR) of the pages and texts, each key with its
// default when the file lacks it; then each known picture file (PNG) into the picture(s) it
// stands for. A missing folder or file changes nothing; a picture file that does not load
// leaves its picture and is logged to the debug output.
//
// The folder lies beside the root-owned program, yet only the files its listing shows are
// read, and an entry that is a symbolic link or a folder is passed over as missing.
void ApplyInstallerSkin(TControl& window, const std::string& folder);
