#pragma once
#include <string>

#include "Installer/Downloader/NoticeOwner.h"

class TForm_Notice;
class TFormSysNotice;

// The installer's own message boxes. ShowNotice shows a fresh TForm_Notice modally (icon 0 with
// OK, icon 1 with Yes and No), frees it afterwards and answers whether the user chose Yes (a
// notice that could not be shown answers No). ShowSysNotice shows the unsupported-system notice
// modally.
bool ShowNotice(int icon, const std::string& text, int buttons);
void ShowSysNotice(const std::string& title, const std::string& text);

// The application-owned notice windows. Start-up creates both; ShowNotice uses the waiting
// Form_Notice (or makes one) and frees it, ShowSysNotice replaces the waiting FormSysNotice with
// a new one and frees that. A nested ShowNotice (one asked while another is open) gets its own
// dialog.
TForm_Notice& CreateNoticeForm();       // the waiting Form_Notice, made when there is none
TFormSysNotice& CreateSysNoticeForm();  // the waiting FormSysNotice, made when there is none
// The dialog being shown (the innermost one), else the waiting one; null when neither exists.
TForm_Notice* NoticeForm();
TFormSysNotice* SysNoticeForm();
// Frees the waiting windows (orderly shutdown, tests).
void FreeNoticeForms();
