/*
 * Keeps the download engine's resume state as INI sections: GLOBAL plus one PART_ section per
 * range. Read accepts any file content, filtering part sections by index and checking each byte
 * count against its range with OwnedLength. Write drops the old sections first. ReadFile and
 * WriteFile wrap these in a load or save of the file, and Usable is a separate test of what Read
 * returned.
 */
#include "Installer/Downloader/Engine/DownloadState.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>

#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "support/SafeIniFile.h"

namespace {
const char* const kGlobal = "GLOBAL";
const char* const kPartPrefix = "PART_";

bool IsPartSection(const std::string& name) {
  return StartsText(kPartPrefix, name);
}
}  // namespace

// The whole trimmed text must be digits: "  42 " gives 42, while "12x", "-5", "+5" or a value past
// 64 bits give def.
int64_t TDownloadState::ParseCount(const std::string& text, int64_t def) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return def;
  int64_t value = 0;
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || value < 0) return def;
  return value;
}

int64_t TDownloadState::OwnedLength(int64_t start, int64_t end, int64_t contentLength) {
  // Saturating: offsets come from a file and may be anything up to the largest count.
  const int64_t last = std::min(end, contentLength - 1);
  if (last < start) return 0;
  const int64_t span = last - start;
  // Without this guard, span + 1 would overflow when the span is the largest count.
  return span == INT64_MAX ? INT64_MAX : span + 1;
}

TDownloadState TDownloadState::Read(const TSafeIniFile& ini) {
  TDownloadState state;
  state.ConfigMD5 = ini.ReadString(kGlobal, "DownloadConfigMD5", "");
  state.Url = ini.ReadString(kGlobal, "Url", "");
  state.ContentLength = ParseCount(ini.ReadString(kGlobal, "ContentLength", ""), 0);
  state.DownloadedSize = ParseCount(ini.ReadString(kGlobal, "DownloadedSize", ""), 0);
  state.PartCount = ini.ReadInteger(kGlobal, "PartCount", 1);
  for (const auto& name : ini.ReadSections()) {
    if (!IsPartSection(name)) continue;
    // The index is the number after the prefix, at most eight digits.
    const std::string digits = name.substr(5, 8);
    if (name.size() > 13 || digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int index = std::stoi(digits);
    if (index < 0 || index >= state.PartCount) continue;
    // When an index repeats, the first section in file order wins.
    if (std::any_of(state.Parts.begin(), state.Parts.end(), [&](const auto& p) { return p.Index == index; }))
      continue;
    TDownloadPartState part;
    part.Index = index;
    part.StartOffset = ParseCount(ini.ReadString(name, "StartOffset", ""), 0);
    part.EndOffset = ParseCount(ini.ReadString(name, "EndOffset", ""), 0);
    part.DataCount = ParseCount(ini.ReadString(name, "DataCount", ""), 0);
    part.URL = ini.ReadString(name, "URL", "");
    // A count that cannot belong to the range means nothing of it is known to be written.
    const int64_t length = OwnedLength(part.StartOffset, part.EndOffset,
                                       state.ContentLength > 0 ? state.ContentLength : INT64_MAX);
    if (part.DataCount > length) part.DataCount = 0;
    // The stored Done key is never read; Done always follows from the counts.
    part.Done = length > 0 && part.DataCount >= length;
    state.Parts.push_back(part);
  }
  std::sort(state.Parts.begin(), state.Parts.end(),
            [](const auto& a, const auto& b) { return a.Index < b.Index; });
  return state;
}

void TDownloadState::Write(TSafeIniFile& ini) const {
  // All old PART_ sections go, so a state with fewer parts than the file leaves none stale.
  for (const auto& name : ini.ReadSections())
    if (IsPartSection(name)) ini.EraseSection(name);
  ini.EraseSection(kGlobal);
  ini.WriteString(kGlobal, "DownloadConfigMD5", ConfigMD5);
  ini.WriteString(kGlobal, "Url", Url);
  ini.WriteString(kGlobal, "ContentLength", std::to_string(ContentLength));
  ini.WriteString(kGlobal, "DownloadedSize", std::to_string(DownloadedSize));
  ini.WriteInteger(kGlobal, "PartCount", PartCount);
  for (const auto& part : Parts) {
    const std::string section = kPartPrefix + std::to_string(part.Index);
    ini.WriteString(section, "StartOffset", std::to_string(part.StartOffset));
    ini.WriteString(section, "EndOffset", std::to_string(part.EndOffset));
    ini.WriteString(section, "DataCount", std::to_string(part.DataCount));
    ini.WriteString(section, "URL", part.URL);
    ini.WriteBool(section, "Done", part.Done);
  }
}

bool TDownloadState::ReadFile(const std::string& path, TDownloadState& state) {
  TSafeIniFile ini;
  ini.LoadFromFile(path);
  // Only a load error counts as failure; the values themselves cannot make reading fail.
  if (ini.LastError() != 0) return false;
  state = Read(ini);
  return true;
}

std::string TDownloadState::WriteFile(const std::string& path, bool durable) const {
  try {
    TSafeIniFile ini;
    ini.LoadFromFile(path);
    Write(ini);
    ini.SaveToFile(path, durable);
    // A save failure is reported as "error" plus its code, and an exception as its message.
    if (ini.LastError() != 0) return "error " + std::to_string(ini.LastError());
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string TDownloadState::StoredConfigMD5(const std::string& path) {
  try {
    TDownloadState state;
    // The existence check comes first, so a missing file yields "" without an attempt to load it.
    if (!TPlatform::Current().Files().FileExists(path) || !ReadFile(path, state)) return "";
    return state.ConfigMD5;
  } catch (const std::exception&) {
    return "";
  }
}

bool TDownloadState::Usable() const {
  if (ContentLength <= 0 || Parts.empty()) return false;
  std::vector<const TDownloadPartState*> byStart;
  for (const auto& part : Parts) byStart.push_back(&part);
  // Sorting by start lets one pass check that each part begins where the one before ended.
  std::sort(byStart.begin(), byStart.end(), [](auto a, auto b) { return a->StartOffset < b->StartOffset; });
  int64_t next = 0;  // the first byte not yet covered
  for (const auto* part : byStart) {
    // Example: ContentLength 100 with parts [0,50] and [51,100]. The first owns 51 bytes, so next
    // becomes 51. The second owns min(100,99)-51+1 = 49 bytes, so next becomes 100, equal to
    // ContentLength, and the state is usable.
    if (part->StartOffset != next || part->EndOffset < part->StartOffset || part->EndOffset > ContentLength)
      return false;
    const int64_t length = OwnedLength(part->StartOffset, part->EndOffset, ContentLength);
    if (length <= 0 || part->DataCount > length) return false;
    // length never exceeds ContentLength - StartOffset, so this sum cannot overflow.
    next = part->StartOffset + length;
  }
  return next == ContentLength;
}
