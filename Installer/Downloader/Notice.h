#pragma once
#include <string>

class TfrmQVBDownloader;
class TForm_Notice;
class TFormSysNotice;

// The installer's own message boxes. ShowNotice shows a fresh TForm_Notice modally (icon 0 with
// OK, icon 1 with Yes and No) and frees it afterwards; the answer is NoticeResult(). ShowSysNotice
// shows the unsupported-system notice modally.
void ShowNotice(int icon, const std::string& text, int buttons);
void ShowSysNotice(const std::string& title, const std::string& text);
bool& NoticeResult();

// The main window the notices take their button captions and close hint from and centre over;
// null (the default) leaves the designed English texts and the top-left position. Not owned.
void SetNoticeMainWindow(TfrmQVBDownloader* window);
TfrmQVBDownloader* NoticeMainWindow();
// The main window's message for key, or def without a main window.
std::string NoticeLangMsg(const std::string& key, const std::string& def);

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
