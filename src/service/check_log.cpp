#include "service/check_log.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "base/no_destructor.h"
#include "base/visible_text.h"
#include "platform/logfile/log_file.h"
#include "platform/runtime/module_path.h"
#include "service/outcome_text.h"
#include "service/text_encoding.h"
#include "state/watch_state.h"

namespace service {

namespace {

constexpr char kMask[] = "****";
constexpr std::string_view kKeyParameter = "accessKey=";
constexpr size_t kMaxOutcome = 1500;  // the service's words and a cause and fix in Japanese
constexpr size_t kMaxUrl = 2000;
// A shorter key would mask ordinary words; the service issues none so short.
constexpr size_t kShortestMaskedKey = 4;

void ReplaceAll(std::string& text, const std::string& what, std::string_view with) {
  for (size_t at = text.find(what); at != text.npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The user information of every address in text ("scheme://user:password@host").
void MaskUserInformation(std::string& text) {
  for (size_t at = text.find("://"); at != text.npos; at = text.find("://", at + 3)) {
    const size_t start = at + 3;
    const size_t end = std::min(text.find_first_of("/?# ", start), text.size());
    const size_t sign = text.rfind('@', end == 0 ? 0 : end - 1);
    if (sign != text.npos && sign >= start && sign < end) text.replace(start, sign - start, kMask);
  }
}

}  // namespace

std::string SettingsFolder() {
  std::lock_guard lock(watchState.iniMutex);
  if (watchState.iniPath.empty()) return {};
  const platform::PathParts parts = platform::SplitPath(watchState.iniPath);
  return parts.drive + parts.dir;
}

std::string MaskSecrets(std::string text, const std::string& key) {
  MaskUserInformation(text);
  for (size_t at = text.find(kKeyParameter); at != text.npos;
       at = text.find(kKeyParameter, at + 1)) {
    const size_t start = at + kKeyParameter.size();
    const size_t end = std::min(text.find_first_of("& ", start), text.size());
    text.replace(start, end - start, kMask);
  }
  if (key.size() >= kShortestMaskedKey) {
    ReplaceAll(text, key, kMask);
    ReplaceAll(text, PercentEncode(key, Unreserved::Keep), kMask);
  }
  return text;
}

void WriteCheckLog(std::string_view check, std::string_view outcome, std::string_view url) {
  const std::string folder = SettingsFolder();
  if (folder.empty()) return;  // never a log in the current folder
  const ServiceSettings service = SnapshotService();
  if (!service.Enabled() && !service.log) return;
  const std::string& key = service.accessKey;
  // Masked before it is cut, so that no piece of the key survives a cut.
  const std::string line = platform::LocalTimeText() + " | " + std::string(check) + " | " +
                           VisibleText(MaskSecrets(std::string(outcome), key), kMaxOutcome) +
                           " | " + VisibleText(MaskSecrets(std::string(url), key), kMaxUrl) + "\n";
  // Both threads write it; one line at a time, so that a rotation does not cut across another.
  static std::mutex logMutex;
  // Logs that reached their size and could not be rotated: left alone until the next start.
  static NoDestructor<std::set<std::string>> fullLogs;
  const std::string path = folder + std::string(kCheckLogName);
  std::lock_guard lock(logMutex);
  if (fullLogs->contains(path)) return;
  if (platform::AppendLogLine(path, folder + std::string(kRotatedCheckLogName), line,
                              kCheckLogRotateBytes) == platform::LogAppend::kFull) {
    fullLogs->insert(path);
  }
}

void WriteCheckLog(const CheckOutcome& outcome) {
  WriteCheckLog(outcome.check, TextOf(outcome).log, outcome.url);
}

}  // namespace service
