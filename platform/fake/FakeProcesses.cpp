/*
 * Each started process shares its scripted state with the test, which can end it with Finish or a
 * poll countdown. Start copies the next-process script into that state.
 */
#include "platform/fake/FakeProcesses.h"

namespace {

class TFakeProcess : public TProcess {
 public:
  explicit TFakeProcess(std::shared_ptr<TFakeProcessState> state) : FState(std::move(state)) {}
  bool IsRunning() override {
    // With PollsLeft 2, the calls report running, running, then ended; a negative value never ends
    // the process.
    if (FState->Running && FState->PollsLeft >= 0 && FState->PollsLeft-- == 0) FState->Running = false;
    return FState->Running;
  }
  // While running, ExitCode gives 259 and Output is empty; the scripted values appear only after
  // the process ends.
  int ExitCode() override { return FState->Running ? 259 : FState->ExitCode; }
  int Pid() const override { return FState->Pid; }
  std::string Output() override { return FState->Running ? std::string() : FState->Output; }

 private:
  std::shared_ptr<TFakeProcessState> FState;
};

}  // namespace

std::unique_ptr<TProcess> TFakeProcesses::Start(const TStartRequest& request, int* error) {
  FStarted.push_back(request);
  // Written even when zero, so callers see 0 on success.
  if (error) *error = FStartError;
  if (FStartError) return nullptr;
  auto state = std::make_shared<TFakeProcessState>();
  state->Pid = FNextPid++;
  state->PollsLeft = FNextPolls;
  state->ExitCode = FNextExitCode;
  if (request.CaptureOutput) state->Output = FNextOutput;
  FProcesses.push_back(state);
  return std::make_unique<TFakeProcess>(state);
}

int TFakeProcesses::ShellOpen(const TStartRequest& request) {
  FShellOpens.push_back(request);
  // Queued results are used first, in order; once they run out, every call gets the default.
  if (FShellResults.empty()) return FDefaultShellResult;
  const int result = FShellResults.front();
  FShellResults.erase(FShellResults.begin());
  return result;
}

void TFakeProcesses::ExitNow() {
  ++FExitCalls;
  throw TFakeExitNow{};
}
