// Sections: 1. download progress and the install decision  2. the setup run  3. the install
// timer and the bar animations  4. starting and waiting for the setup  5. the image test.
#include "Installer/Downloader/SetupRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Downloader.h"
#include "Installer/Downloader/FinishActions.h"
#include "Installer/Downloader/UserConfig.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/EventLoop.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "public/rdcontrol/TaskbarProgress.h"

namespace {

// The downloader's percent as a bar input: NaN and values outside 0..100 would make the
// truncations below undefined, so they are clamped first.
double ClampPercent(double percent) {
  if (!(percent > 0)) return 0;
  return percent > 100 ? 100 : percent;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Download progress and the install decision
// ---------------------------------------------------------------------------------------------

TRdProgressBar& TSetupRunner::Bar() const {
  return FForm.Ctl<TRdProgressBar>("imgProgress_DP");
}

std::string TSetupRunner::ProgressCaption(int percent) const {
  return FForm.GetLangMsg("M_DownloadpgInstall", "Installing") + ": " + std::to_string(percent) + "%";
}

void TSetupRunner::ShowProgress(int position, int percent) {
  Bar().SetPosition(position);
  FForm.Ctl<TControl>("lblDownloadpgInstalling").SetCaption(ProgressCaption(percent));
  SetTaskbarProgress(position, kBarMax);
}

void TSetupRunner::ShowBarPosition(int position) {
  // percent = truncate(position / 10000 * 100)
  ShowProgress(position, position * 100 / kBarMax);
}

void TSetupRunner::OnDownloadProgress(int64_t, double, double percent, int64_t) {
  if (!FForm.FPackageDownloader) return;  // the descriptor phase shows nothing
  FForm.Ctl<TControl>("Label_Initializing_DP").Hide();
  percent = ClampPercent(percent);
  int position = int(std::trunc(percent * 67));
  if (position < kMinDownloadPosition) position = kMinDownloadPosition;
  ShowProgress(position, int(std::trunc(percent * 0.67)));
}

bool TSetupRunner::MayInstall(bool success, int code, bool md5Known, int64_t fileSize, int64_t announcedSize,
                              int imageKind) {
  if (!success) return false;
  if (code == 0) return true;
  // NOTE: a package whose expected MD5 is known and still differed after every retry is never
  // run, whatever its size and header say: it is not the package the descriptor announced.
  // Only a package that could not be verified (no MD5 known) falls back to the size-and-image
  // test.
  if (code == 4 && md5Known) return false;
  if (code != 4 && code != 6) return false;
  return fileSize == announcedSize && imageKind == 1;
}

void TSetupRunner::OnDownloadFinished(bool success, int code, const std::string&) {
  TDownloader* package = FForm.FPackageDownloader.get();
  // The file is always the setup file of the download folder; a size that cannot be read is 0.
  const std::string file = FForm.FDownloadPath + TDownloadFlow::SETUP_FILE_NAME;
  int64_t size = TPlatform::Current().Files().FileSize(file);
  if (size < 0) size = 0;
  const bool install = MayInstall(success, code, package && !package->FMD5.empty(), size,
                                  package ? package->GetContentLength() : 0, IsExecutableImage(file));
  if (install) {
    // The package is final from here on: a cancel before the setup starts (RunSetup pumps the
    // loop first) would pause and resume a finished download, which starts it again.
    DisableCancel();
    RunSetup();
    return;
  }
  FForm.BringToFront();
  FForm.FinishActions().ShowFailurePage();
}

// ---------------------------------------------------------------------------------------------
// 2. The setup run
// ---------------------------------------------------------------------------------------------

std::string TSetupRunner::SetupCommandLine() const {
  std::string line = "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"" + FForm.FInstallPath + "\"";
  if (FForm.Ctl<TCheckBox>("cbxBookmark").Checked()) line += " /BookMark";
  // An unchecked box sends an empty task list: omitting the switch would let the setup use
  // its own default tasks.
  line += FForm.Ctl<TRdImageButton>("cbxCreateIcon").Checked() ? " /TASKS=\"desktopicon\"" : " /TASKS=\"\"";
  if (FForm.Ctl<TRdImageButton>("cbxTaskbar").Checked()) line += " /CreateTaskbar";
  return line;
}

void TSetupRunner::DisableCancel() {
  FForm.Ctl<TControl>("btnClose").SetEnabled(false);
  FForm.Ctl<TControl>("lbl_DownloadpgCancel").SetEnabled(false);
}

void TSetupRunner::RunSetup() {
  FForm.ProcessMessages();
  TRdProgressBar& bar = Bar();
  AnimateProgressTo(bar, kDownloadEnd);

  TRdTimer& timer = FForm.Ctl<TRdTimer>("Timer_InstallProgress");
  if (!timer.OnTimer()) timer.SetOnTimer([this](TComponent*) { Timer_InstallProgressTimer(); });
  timer.SetEnabled(true);

  const std::string parameters = SetupCommandLine();

  // From here on the run cannot be cancelled: the downloader is silenced and the cancel
  // controls are disabled.
  if (FForm.FPackageDownloader) {
    FForm.FPackageDownloader->FOnProgress = nullptr;
    FForm.FPackageDownloader->FOnFinished = nullptr;
  }
  DisableCancel();
  FForm.Ctl<TCCTrayIcon>("Tray").SetHint("");
  FForm.Ctl<TControl>("Label_DownloadTotalSize_DP").Hide();
  FForm.Ctl<TControl>("Label_DownloadSize_DP").Hide();

  SynWaitForProcessEndShellExecute(FForm.FDownloadPath + TDownloadFlow::SETUP_FILE_NAME, parameters);

  timer.SetEnabled(false);
  AnimateProgressToMax(bar);
  ShowProgress(kBarMax, 100);
  FForm.ProcessMessages();
  SetTaskbarProgress(kBarMax, kBarMax);

  // A marker that cannot be read counts as not finished (TUserConfig), so the failure page
  // follows instead of the window staying on the Download page.
  if (TUserConfig::IsInstallFinished()) {
    FForm.FinishActions().ShowSuccessPage();
  } else {
    FForm.FinishActions().ShowFailurePage();
  }
}

// ---------------------------------------------------------------------------------------------
// 3. The install timer and the bar animations
// ---------------------------------------------------------------------------------------------

int TSetupRunner::InstallProgressInterval(int position) {
  if (position < 6000) return 30;
  if (position < 7000) return 80;
  if (position < 8000) return 100;
  if (position < 8500) return 120;
  if (position < 9000) return 150;
  if (position < 9600) return 180;
  if (position < 9800) return 300;
  if (position < 9900) return 500;
  if (position < 9930) return 600;
  return 1000000;  // the bar effectively stops at 99 % until the setup ends
}

void TSetupRunner::Timer_InstallProgressTimer() {
  TRdTimer& timer = FForm.Ctl<TRdTimer>("Timer_InstallProgress");
  const int position = Bar().Position();
  const int interval = InstallProgressInterval(position);
  if (timer.Interval() != interval) timer.SetInterval(interval);
  ShowBarPosition(position + kTimerStep);
}

void TSetupRunner::AnimateProgressTo(TRdProgressBar& bar, int target) {
  const int width = bar.Width();
  if (width <= 0 || target <= 0) return;  // nothing to step through
  const int steps = int(int64_t(target - bar.Position()) * width / target);
  const int step = target / width;
  if (steps <= 0) return;
  TEventLoop& loop = TEventLoop::Main();
  for (int i = 0; i < steps; ++i) {
    ShowBarPosition(bar.Position() + step);
    FForm.ProcessMessages();
    loop.PumpFor(3);
  }
}

void TSetupRunner::AnimateProgressToMax(TRdProgressBar& bar) {
  AnimateProgressTo(bar, bar.Max());
}

// ---------------------------------------------------------------------------------------------
// 4. Starting and waiting for the setup
// ---------------------------------------------------------------------------------------------

bool TSetupRunner::IsProcessRunning(TProcess* process) {
  return process && process->IsRunning();
}

void TSetupRunner::SynWaitForProcessEndShellExecute(const std::string& file, const std::string& parameters) {
  TPlatform& platform = TPlatform::Current();
  std::unique_ptr<TProcess> process;
  try {
    // A downloaded file carries no execute bit on POSIX systems.
    platform.Files().MakeExecutable(file);
    TStartRequest request;
    request.Executable = file;  // the platform quotes it as the system needs
    request.Parameters = parameters;
    request.Verb = "open";
    request.ShowCommand = 1;  // shown normally
    int error = 0;
    process = platform.Processes().Start(request, &error);
  } catch (const std::exception&) {
    process.reset();  // a failed start ends the wait at once
  }
  TEventLoop& loop = TEventLoop::Main();
  while (!FForm.FCancelled) {
    if (!IsProcessRunning(process.get())) {
      DebugOut("IsProcessRunning End...");
      return;
    }
    loop.PumpFor(10);
  }
  DebugOut("SynWaitForProcessEndShellExecute user Cancel");
}

// ---------------------------------------------------------------------------------------------
// 5. The image test
// ---------------------------------------------------------------------------------------------

namespace {

class TImageBytes {
 public:
  explicit TImageBytes(TFile& file) : FFile(file), FSize(file.Size()) {}
  int64_t Size() const { return FSize; }
  // count bytes at offset, all of them or false.
  bool Read(uint64_t offset, size_t count, std::string& out) {
    if (FSize < 0 || offset > uint64_t(FSize) || count > uint64_t(FSize) - offset) return false;
    out.assign(count, '\0');
    return FFile.ReadAt(int64_t(offset), out.data(), int64_t(count)) == int64_t(count);
  }

 private:
  TFile& FFile;
  int64_t FSize;
};

uint64_t Field(const std::string& b, size_t at, size_t width, bool bigEndian) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    const uint64_t byte = uint8_t(b[at + i]);
    v |= bigEndian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
  }
  return v;
}

int PeImageKind(TImageBytes& image, const std::string& dos) {
  std::string nt;
  if (!image.Read(Field(dos, 60, 4, false), 248, nt)) return 0;
  if (Field(nt, 0, 4, false) != 0x00004550) return 0;
  const uint64_t characteristics = Field(nt, 22, 2, false);
  return (characteristics & 0x2000) ? 2 : 1;
}

int ElfImageKind(TImageBytes& image, const std::string& ident) {
  constexpr uint64_t ET_EXEC = 2, ET_DYN = 3, PT_DYNAMIC = 2, PT_INTERP = 3;
  constexpr uint64_t DT_NULL = 0, DT_SONAME = 14, DT_FLAGS_1 = 0x6ffffffb, DF_1_PIE = 0x08000000;
  const int elfClass = uint8_t(ident[4]);  // 1: 32-bit, 2: 64-bit
  const int data = uint8_t(ident[5]);      // 1: little endian, 2: big endian
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) return 0;
  const bool wide = elfClass == 2, be = data == 2;
  const size_t word = wide ? 8 : 4;

  const uint64_t type = Field(ident, 16, 2, be);
  if (type == ET_EXEC) return 1;
  if (type != ET_DYN) return 0;

  const uint64_t phoff = Field(ident, wide ? 32 : 28, word, be);
  const uint64_t phentsize = Field(ident, wide ? 54 : 42, 2, be);
  const uint64_t phnum = Field(ident, wide ? 56 : 44, 2, be);
  const size_t minEntry = wide ? 56 : 32;
  bool interpreter = false, soname = false, pie = false;
  if (phentsize >= minEntry) {
    for (uint64_t i = 0; i < phnum; ++i) {
      std::string ph;
      if (!image.Read(phoff + i * phentsize, minEntry, ph)) return 0;
      const uint64_t ptype = Field(ph, 0, 4, be);
      if (ptype == PT_INTERP) interpreter = true;
      if (ptype != PT_DYNAMIC) continue;
      const uint64_t offset = Field(ph, wide ? 8 : 4, word, be);
      const uint64_t fileSize = Field(ph, wide ? 32 : 16, word, be);
      const uint64_t count = std::min<uint64_t>(fileSize / (2 * word), 4096);
      std::string dyn;
      if (!image.Read(offset, size_t(count * 2 * word), dyn)) return 0;
      for (uint64_t e = 0; e < count; ++e) {
        const uint64_t tag = Field(dyn, size_t(e * 2 * word), word, be);
        const uint64_t value = Field(dyn, size_t(e * 2 * word + word), word, be);
        if (tag == DT_NULL) break;
        if (tag == DT_SONAME) soname = true;
        if (tag == DT_FLAGS_1 && (value & DF_1_PIE)) pie = true;
      }
    }
  }
  return pie || (interpreter && !soname) ? 1 : 2;
}

}  // namespace

int TSetupRunner::IsExecutableImage(const std::string& path) {
  try {
    TFileSystem& files = TPlatform::Current().Files();
    if (!files.FileExists(path)) return 0;
    std::unique_ptr<TFile> file = files.Open(path, TOpenMode::Read);
    if (!file) return 0;
    TImageBytes image(*file);
    if (image.Size() < 4096) return 0;
    std::string header;
    if (!image.Read(0, 64, header)) return 0;
    if (Field(header, 0, 2, false) == 0x5A4D) return PeImageKind(image, header);
    if (header.compare(0, 4, "\x7F" "ELF") == 0) return ElfImageKind(image, header);
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}
