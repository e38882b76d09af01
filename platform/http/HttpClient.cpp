/*
 * Implements the case-insensitive header lookup, binds the client to a loop (the main loop when
 * none is given) and provides the synchronous post. PostSync swaps in its own data and done
 * handlers, runs loop rounds until the request ends, then restores the caller's handlers and
 * reports the final code through them.
 */
#include "platform/http/HttpClient.h"

#include "platform/EventLoop.h"
#include "platform/TextCodec.h"

std::string THttpResponse::Header(const std::string& name) const {
  for (const auto& line : Headers) {
    size_t colon = line.find(':');
    if (colon != std::string::npos && SameText(Trim(line.substr(0, colon)), name))
      return Trim(line.substr(colon + 1));
  }
  return {};
}

THttpClient::THttpClient(TEventLoop* loop) : FLoop(loop ? loop : &TEventLoop::Main()) {}

int THttpClient::PostSync(const std::string& body, const std::string& contentType, int64_t timeoutMs,
                          std::string& answer) {
  answer.clear();
  // The caller's handlers are kept so that answer can collect the body while the data is still
  // forwarded. The done handler is called only once, after the loop.
  auto userData = OnDocumentData;
  auto userDone = OnRequestDone;
  bool done = false, timedOut = false;
  int error = httperrNone;
  OnDocumentData = [&](THttpClient& self, const char* data, size_t size) {
    answer.append(data, size);
    if (userData) userData(self, data, size);
  };
  OnRequestDone = [&](THttpClient& self, int code) {
    done = true;
    error = code;
  };
  // NOTE: rounds of RunOnce instead of a nested Exec, so that a modal loop started by another
  // event meanwhile cannot be quit by this request ending.
  TEventLoop::TTimerId guard = 0;
  if (timeoutMs > 0)
    guard = FLoop->SingleShot(timeoutMs, [&] {
      timedOut = true;
      Abort();
    });
  Post(body, contentType);
  while (!done) FLoop->RunOnce(-1);
  if (guard) FLoop->KillTimer(guard);
  OnDocumentData = userData;
  OnRequestDone = userDone;
  // An abort started by the guard timer arrives as httperrAborted and is reported as
  // httperrTimeout. Any other code passes through unchanged.
  if (timedOut && error == httperrAborted) error = httperrTimeout;
  if (OnRequestDone) OnRequestDone(*this, error);
  return error;
}
