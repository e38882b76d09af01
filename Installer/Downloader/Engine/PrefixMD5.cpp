/*
 * Computes the MD5 of a file while it is still being written. Written records each written range:
 * a contiguous run from offset 0 moves the frontier forward, and any later range waits in FAhead
 * until the gap before it closes. A worker thread, started by the constructor, reads the bytes
 * between FHashed and the frontier back through FReader and feeds them to the digest. Final waits
 * for the worker to catch up and hands out the digest once. FMutex guards all shared counters,
 * FWake wakes the worker and FIdle wakes Final. A write below the frontier or a short read clears
 * FValid for good.
 */
#include "Installer/Downloader/Engine/PrefixMD5.h"

#include <openssl/evp.h>

#include <vector>

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {
struct TMd5Context {
  TMd5Context() : Ctx(EVP_MD_CTX_new()) {
    // A failed allocation or init leaves Ok false, so Update does nothing and Final returns "".
    if (!Ctx || EVP_DigestInit_ex(Ctx, EVP_md5(), nullptr) != 1) Ok = false;
  }
  ~TMd5Context() { EVP_MD_CTX_free(Ctx); }
  void Update(const void* data, size_t size) {
    if (Ok && EVP_DigestUpdate(Ctx, data, size) != 1) Ok = false;
  }
  std::string Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!Ok || EVP_DigestFinal_ex(Ctx, digest, &size) != 1) return "";
    // Cleared after finalising, so a second Final returns "" instead of touching the finished
    // context.
    Ok = false;
    return HexLower(digest, size);
  }
  EVP_MD_CTX* Ctx;
  bool Ok{true};
};
}  // namespace

struct TPrefixMD5::TDigest : TMd5Context {};

std::string TPrefixMD5::FullRead(TFile& file) {
  TMd5Context md5;
  std::vector<char> block(static_cast<size_t>(kBlock));
  for (int64_t offset = 0;;) {
    const int64_t n = file.ReadAt(offset, block.data(), kBlock);
    // A failed read gives "" rather than a digest of part of the file.
    if (n < 0) return "";
    // A read of zero bytes ends the loop as end of file.
    if (n == 0) break;
    md5.Update(block.data(), size_t(n));
    offset += n;
  }
  return md5.Final();
}

TPrefixMD5::TPrefixMD5(std::unique_ptr<TFile> reader)
    : FReader(std::move(reader)), FDigest(std::make_unique<TDigest>()) {
  // With no reader the worker's wait sees !FValid and exits without ever reading.
  if (!FReader) FValid = false;
  // Started last, once FReader and FDigest exist, because the worker uses both.
  FWorker = std::thread([this] { Work(); });
}

TPrefixMD5::~TPrefixMD5() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Set under the lock so the worker cannot miss it between testing its predicate and sleeping.
    FStop = true;
  }
  FWake.notify_all();
  // Joined before the members the worker uses are destroyed.
  FWorker.join();
}

bool TPrefixMD5::Valid() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FValid;
}

void TPrefixMD5::Written(int64_t offset, int64_t count) {
  if (count <= 0) return;
  std::lock_guard<std::mutex> lock(FMutex);
  if (!FValid) return;
  if (offset < FFrontier) {
    // Bytes the worker may have hashed already were written again.
    FValid = false;
    FAhead.clear();
    FWake.notify_all();
    return;
  }
  int64_t end = offset + count;
  // Merge with the blocks it touches; a block written over another one past the frontier
  // changes nothing that has been hashed.
  auto it = FAhead.lower_bound(offset);
  // A preceding block that reaches offset is merged as well. For example, with {100:200},
  // Written(150, 100) merges it into {100:250}.
  if (it != FAhead.begin() && std::prev(it)->second >= offset) --it;
  // Uses <= so a block starting exactly at end is joined, not kept separate.
  while (it != FAhead.end() && it->first <= end) {
    offset = std::min(offset, it->first);
    end = std::max(end, it->second);
    it = FAhead.erase(it);
  }
  FAhead[offset] = end;
  auto first = FAhead.begin();
  // Earlier writes below the frontier return above, so only the lowest block can start at it.
  // Example: with frontier 10 and {20:25}, Written(10, 10) gives {10:25}, and the frontier becomes
  // 25.
  if (first->first == FFrontier) {
    FFrontier = first->second;
    FAhead.erase(first);
    FWake.notify_all();
  }
}

void TPrefixMD5::Work() {
  std::vector<char> block;
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStop || !FValid || FHashed < FFrontier; });
    if (FStop || !FValid) break;
    const int64_t at = FHashed;
    // At most kBlock per round. For example, frontier 12 MiB and hashed 10 MiB gives count 2 MiB.
    const int64_t count = std::min(kBlock, FFrontier - at);
    // Unlocked during the read and the hash so Written is not held up.
    lock.unlock();
    if (block.empty()) block.resize(size_t(kBlock));
    // The engine writes only past the frontier, so these bytes no longer change.
    const int64_t n = FReader->ReadAt(at, block.data(), count);
    if (n > 0) FDigest->Update(block.data(), size_t(n));
    lock.lock();
    // A short or failed read abandons the prefix, even if part of it was hashed.
    if (n != count) {
      FValid = false;
      break;
    }
    FHashed = at + n;
    FIdle.notify_all();
  }
  // Wakes a waiting Final so it sees !FValid and returns.
  FIdle.notify_all();
}

std::string TPrefixMD5::Final(int64_t size) {
  std::unique_lock<std::mutex> lock(FMutex);
  // Returns without waiting when the prefix is not exactly size bytes or blocks remain beyond it.
  if (!FValid || FFrontier != size || !FAhead.empty()) return "";
  FIdle.wait(lock, [this] { return !FValid || FHashed >= FFrontier; });
  if (!FValid || FHashed != size) return "";
  FValid = false;  // the digest is taken once
  return FDigest->Final();
}
