#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TFile;

// The MD5 of a download computed while it lands. The engine reports every block it has
// written; the bytes from offset 0 up to the first gap (the in-order prefix: range 0 as it
// streams, then each following range once the prefix reaches it) are read back from the target
// by a worker thread and hashed, so that when the last byte has been written only the tail is
// left to hash. The prefix is given up for good when a block is written below it (a range
// written twice, a restart); Final then returns "" and the caller reads the whole file.
class TPrefixMD5 {
 public:
  // Bytes read and hashed at a time, by the worker and by FullRead.
  static constexpr int64_t kBlock = 5 * 1024 * 1024;

  // reader: a handle of the target of its own, read only by the worker thread.
  explicit TPrefixMD5(std::unique_ptr<TFile> reader);
  ~TPrefixMD5();
  TPrefixMD5(const TPrefixMD5&) = delete;
  TPrefixMD5& operator=(const TPrefixMD5&) = delete;

  // count bytes at offset have been written to the target.
  void Written(int64_t offset, int64_t count);
  // Lower-case hex MD5 of the first size bytes once the written blocks cover all of them
  // without a gap and nothing was written twice; "" otherwise. Waits for the worker.
  std::string Final(int64_t size);
  bool Valid() const;

  // Lower-case hex MD5 of the whole file from offset 0, read in blocks of kBlock; "" when a
  // read fails.
  static std::string FullRead(TFile& file);

 private:
  void Work();

  std::unique_ptr<TFile> FReader;
  mutable std::mutex FMutex;
  std::condition_variable FWake;      // the worker: more to hash, or stop
  std::condition_variable FIdle;      // Final: the worker caught up
  std::map<int64_t, int64_t> FAhead;  // written blocks past the frontier: offset -> end
  int64_t FFrontier{0};               // bytes from 0 written without a gap
  int64_t FHashed{0};                 // bytes the worker has hashed
  bool FValid{true};
  bool FStop{false};
  struct TDigest;
  std::unique_ptr<TDigest> FDigest;
  std::thread FWorker;
};
