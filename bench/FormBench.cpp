// The main window's description: loading it into a form, and painting one frame headless.
// Targets: under 20 ms to load, under 5 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Resources.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdFormShadowBg.h"
#include "public/rdcontrol/controls/RdFormSkin.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/persistence/FormReader.h"

namespace {

void BM_LoadMainWindow(benchmark::State& state) {
  std::string_view text = FindResource("TfrmQVBDownloader");
  for (auto _ : state) {
    TRdForm form;
    TFormReader::ReadRoot(form, text);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
}
BENCHMARK(BM_LoadMainWindow)->Unit(benchmark::kMillisecond);

// Parsing alone, the share of the load that is text.
void BM_ParseMainWindow(benchmark::State& state) {
  std::string_view text = FindResource("TfrmQVBDownloader");
  for (auto _ : state) benchmark::DoNotOptimize(ParseFormText(text));
}
BENCHMARK(BM_ParseMainWindow)->Unit(benchmark::kMillisecond);

void BM_PaintMainWindowFrame(benchmark::State& state) {
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
  form.PaintFrame();  // the glyph cache warms up once, as it does in a running window
  for (auto _ : state) benchmark::DoNotOptimize(form.PaintFrame().Pixel(320, 200));
}
BENCHMARK(BM_PaintMainWindowFrame)->Unit(benchmark::kMillisecond);

// A whole frame of each page of the main window, and of both notice windows. Target: under 2 ms.
const char* const MainPages[] = {"PageTab_Main", "PageTab_InstallOption", "PageTab_Download",
                                 "PageTab_Finished"};

void BM_PaintMainWindowPage(benchmark::State& state) {
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
  const char* page = MainPages[state.range(0)];
  auto* note = dynamic_cast<TPageNote*>(form.FindComponent("PageNoteInstall"));
  if (!note || !note->SetActivePage(form.FindComponent(page))) {
    state.SkipWithError("no such page");
    return;
  }
  state.SetLabel(page);
  form.PaintFrame();
  for (auto _ : state) benchmark::DoNotOptimize(form.PaintFrame().Pixel(320, 200));
}
BENCHMARK(BM_PaintMainWindowPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PaintNoticeWindow(benchmark::State& state) {
  const char* resource = state.range(0) == 0 ? "TForm_Notice" : "TFormSysNotice";
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource(resource));
  state.SetLabel(resource);
  form.PaintFrame();
  for (auto _ : state) benchmark::DoNotOptimize(form.PaintFrame().Pixel(100, 100));
}
BENCHMARK(BM_PaintNoticeWindow)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One frame of the install button's hover animation: only the button's rectangle is repainted.
// Target: under 0.5 ms.
void BM_HoverFrameInstallButton(benchmark::State& state) {
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
  auto* button = dynamic_cast<TRdImageButton*>(form.FindComponent("lbl_AgreenInstall"));
  if (!button) {
    state.SkipWithError("no lbl_AgreenInstall");
    return;
  }
  if (button->FHoverEffect == TRdImageButton::ibeNone) button->FHoverEffect = TRdImageButton::ibeDouble;
  form.PaintFrame();
  button->HandleMouseEnter();
  form.PaintFrame();
  const TPoint at = button->ClientToWindow({0, 0});
  const TRect area = TRect::FromSize(at.X, at.Y, button->Width(), button->Height());
  for (auto _ : state) {
    form.InvalidateRect(area);
    benchmark::DoNotOptimize(form.PaintFrame().Pixel(at.X + 1, at.Y + 1));
  }
}
BENCHMARK(BM_HoverFrameInstallButton)->Unit(benchmark::kMillisecond);

// One step of the closing progress animation on the Download page: the bar moves on and the
// percent label changes, then the window paints what changed. The run ends with about 140 such
// steps, each followed by a 3 ms pause.
void BM_ProgressStepDownloadPage(benchmark::State& state) {
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
  auto* note = dynamic_cast<TPageNote*>(form.FindComponent("PageNoteInstall"));
  auto* bar = dynamic_cast<TRdProgressBar*>(form.FindComponent("imgProgress_DP"));
  auto* label = dynamic_cast<TControl*>(form.FindComponent("lblDownloadpgInstalling"));
  if (!note || !note->SetActivePage(form.FindComponent("PageTab_Download")) || !bar || !label) {
    state.SkipWithError("no Download page, imgProgress_DP or lblDownloadpgInstalling");
    return;
  }
  form.PaintFrame();
  const int step = bar->Max() / bar->Width();
  int position = 0;
  for (auto _ : state) {
    position = position + step > bar->Max() ? 0 : position + step;
    bar->SetPosition(position);
    label->SetCaption("Installing: " + std::to_string(position * 100 / bar->Max()) + "%");
    benchmark::DoNotOptimize(form.PaintFrame().Pixel(320, 200));
  }
}
BENCHMARK(BM_ProgressStepDownloadPage)->Unit(benchmark::kMillisecond);

// Composing the main window's shadow (670 x 420: the frame picture drawn nine-grid and pushed to
// its window), as after a resize. Target: under 5 ms.
void BM_ComposeMainWindowShadow(benchmark::State& state) {
  setenv("QVB_HEADLESS", "1", 1);
  TRdForm form;
  TFormReader::ReadRoot(form, FindResource("TfrmQVBDownloader"));
  auto* skin = dynamic_cast<TRdFormSkin*>(form.FindComponent("RdFormSkinMain"));
  if (!skin) {
    state.SkipWithError("no RdFormSkinMain");
    return;
  }
  form.Show();
  if (!skin->Shadow().Showing()) {
    state.SkipWithError("the shadow does not show");
    return;
  }
  for (auto _ : state) {
    skin->Shadow().Compose();
    benchmark::DoNotOptimize(skin->Shadow().Composition().Pixel(1, 1));
  }
}
BENCHMARK(BM_ComposeMainWindowShadow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
