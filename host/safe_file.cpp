/*
 * Replaces files by way of a temporary one, and resolves, checks and cleans up the folders around
 * them. WriteFileSafely drives the sequence: a uniquely named file beside the target, WriteAll,
 * fsync, close, rename, then SyncFolder, with the hook asked through Allowed along the way. A
 * failure up to the rename drops the temporary file. FolderBelow walks a CP932 path component by
 * component, converting each to UTF-8 and making it if asked. The hook is the only state kept
 * between calls.
 */
#include "host/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "host/cp932.h"
#include "host/files.h"

namespace host {

namespace {

std::mutex hookMutex;
WriteFaultHook faultHook;

// An empty hook allows everything. The hook runs with the mutex held, so it must not itself call
// SetWriteFaultHook.
bool Allowed(WriteStep step, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(hookMutex);
  return !faultHook || faultHook(step, bytes);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBlock = 4096;
  std::size_t done = 0;
  while (done < size) {
    // Asked again for every pass: 10000 bytes written in full blocks ask at 0, 4096 and 8192.
    if (!Allowed(WriteStep::kWrite, done)) return false;
    const std::size_t n = std::min(kBlock, size - done);
    const ssize_t w = ::write(fd, data + done, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  faultHook = std::move(hook);
}

bool WriteFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (path.empty() || path.back() == '/') return false;
  const std::string folder = FolderOf(path);
  std::string temp = path + ".tmp-XXXXXX";
  if (!Allowed(WriteStep::kOpen, 0)) return false;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; saves take the usual permissions.
  ::fchmod(fd, 0644);
  bool ok = WriteAll(fd, data, size);
  ok = ok && Allowed(WriteStep::kSync, size) && ::fsync(fd) == 0;
  // The close stands first in the expression so that it runs even after a failure; its own error
  // also fails the write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && Allowed(WriteStep::kRename, size) && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new file is in place; without the folder on disk a crash could still bring back the old.
  return Allowed(WriteStep::kFolderSync, size) && SyncFolder(folder);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxSize) {
  auto file = InputFile::OpenReal(path);
  if (!file || file->Size() > maxSize) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->Size()));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = file->Read(bytes.data() + done, bytes.size() - done);
    // The file ended before the size it reported, so the partial content is not handed out.
    if (n == 0) return std::nullopt;
    done += n;
  }
  return bytes;
}

std::optional<std::int64_t> FileModifiedTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  SyncFolder(FolderOf(to));
  return true;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsWritableFolder(const std::string& path) {
  return IsFolder(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const std::size_t mark = name.rfind(".tmp-");
    // Matches the names mkstemp makes: ".tmp-" and six characters are 11, so "save.dat.tmp-Ab12Cd"
    // has its mark at 8 and length 19. A name that starts with the mark is left alone.
    if (mark != std::string::npos && mark > 0 && name.size() == mark + 11) stale.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

std::string UserDataFolder() {
  // A relative value is ignored, as it would depend on the current directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    std::string folder = xdg;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const char* home = std::getenv("HOME");
  std::string folder = home && home[0] == '/' ? home : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/.local/share";
}

std::optional<std::string> FolderBelow(const std::string& base, std::string_view cp932Path, bool create) {
  if (!base.empty() && create && !IsFolder(base)) {
    // The user data folder itself may not exist yet.
    std::string made;
    // Makes each parent in turn: "/a/b" tries "/a", then "/a/b". EEXIST passes because something
    // may create the folder between the check and mkdir.
    for (std::size_t i = 0; i <= base.size(); ++i) {
      if (i == base.size() || (base[i] == '/' && i > 0)) {
        made = base.substr(0, i);
        if (!IsFolder(made) && ::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) return std::nullopt;
      }
    }
  }
  std::string real = base;          // real path so far
  std::string cp932Prefix;          // the game path so far (game folder only)
  std::string component;
  const std::string path(cp932Path);
  // The pass at path.size() acts as a closing separator, so the last component is handled without
  // a trailing one.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const bool end = i == path.size();
    if (!end && path[i] != '\\' && path[i] != '/') {
      // A two-byte character stays whole: its trail byte may be 0x5C.
      const std::size_t n = cp932::CharLength(path, i);
      component.append(path, i, n);
      i += n - 1;
      continue;
    }
    if (component.empty() || component == ".") {
      component.clear();
      continue;
    }
    // ".." would leave the base, and a NUL would cut the path short in the system calls.
    if (component == ".." || component.find(':') != std::string::npos || component.find('\0') != std::string::npos)
      return std::nullopt;
    const std::string utf8 = cp932::ToUtf8(component);
    cp932Prefix += cp932Prefix.empty() ? component : "\\" + component;
    std::optional<std::string> found;
    if (base.empty()) found = FindGamePath(cp932Prefix);
    else if (FileExists(real + "/" + utf8)) found = real + "/" + utf8;
    std::string next = found ? *found : (real.empty() ? utf8 : real + "/" + utf8);
    if (!IsFolder(next)) {
      // Something found that is not a folder is refused even with create.
      if (found || !create) return std::nullopt;
      if (::mkdir(next.c_str(), 0755) != 0 && errno != EEXIST) return std::nullopt;
    }
    real = next;
    component.clear();
  }
  // Nothing was added to an empty base; "." keeps the result usable as a folder.
  if (real.empty()) return std::string(".");
  return real;
}

}  // namespace host
