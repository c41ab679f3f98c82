/*
 * Turns game paths into real paths and opens files through them. A path is first split into clean
 * components, which are then resolved from the current directory downwards, each against the real
 * spelling of the folder found before it. Lookups that ignore case share one cache of folder
 * listings, guarded by a mutex. Reading goes through a descriptor that InputFile owns, writing
 * through C stdio.
 */
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/cp932.h"

namespace host {

namespace {

// Changes only the bytes a to z. The bytes of a multibyte UTF-8 character are all 0x80 or above,
// so they pass through untouched, and non-ASCII letters still match by exact spelling only.
std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Splits a game path into UTF-8 components, resolving "." and "..". nullopt when the path is
// absolute, names a drive, or climbs above the game folder.
std::optional<std::vector<std::string>> SplitGamePath(std::string_view cp932Path) {
  // Converted before splitting because the second byte of a CP932 character can be 0x5C, the code
  // of '\'; splitting the raw bytes could cut such a character in two.
  std::string utf8 = cp932::ToUtf8(cp932Path);
  std::vector<std::string> parts;
  if (utf8.empty()) return std::nullopt;
  if (utf8[0] == '/' || utf8[0] == '\\') return std::nullopt;
  std::string current;
  // Ends the component gathered so far. Empty ones and "." vanish, so "a\\.\b" gives a, b; ".."
  // removes the component before it, so "a\..\b" gives b, while "a\..\..\b" fails at the second
  // "..".
  auto flush = [&]() -> bool {
    if (current.empty() || current == ".") {
    } else if (current == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      if (current.find(':') != std::string::npos) return false;  // drive letters, streams
      parts.push_back(current);
    }
    current.clear();
    return true;
  };
  for (char c : utf8) {
    if (c == '\\' || c == '/') {
      if (!flush()) return std::nullopt;
    } else if (c == '\0') {
      return std::nullopt;
    } else {
      current.push_back(c);
    }
  }
  if (!flush()) return std::nullopt;
  // A path that resolves to the game folder itself, such as "a\..", names nothing inside it and is
  // refused.
  if (parts.empty()) return std::nullopt;
  return parts;
}

// Folder listings by upper-cased name, kept while the folder's modification time is unchanged.
class FolderCache {
 public:
  // The real name in 'folder' that matches 'name' without regard to case, or nullopt.
  std::optional<std::string> Match(const std::string& folder, const std::string& name) {
    struct stat st;
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    // Held through the scan and the lookup, since listing refers into the shared map.
    std::lock_guard<std::mutex> lock(mutex_);
    Listing& listing = listings_[folder];
    if (!listing.valid || listing.mtimeSec != st.st_mtim.tv_sec || listing.mtimeNsec != st.st_mtim.tv_nsec) {
      listing = Scan(folder);
      // The time stored was read before the scan. If the folder changes during the scan, its newer
      // time differs from this one and the next call scans again.
      listing.mtimeSec = st.st_mtim.tv_sec;
      listing.mtimeNsec = st.st_mtim.tv_nsec;
    }
    auto it = listing.names.find(AsciiUpper(name));
    if (it == listing.names.end()) return std::nullopt;
    return it->second;
  }

 private:
  struct Listing {
    bool valid = false;
    long mtimeSec = 0, mtimeNsec = 0;
    std::unordered_map<std::string, std::string> names;
  };

  static Listing Scan(const std::string& folder) {
    Listing listing;
    listing.valid = true;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return listing;
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // Of two names that differ only in case the first listed is kept; an exact spelling is
      // tried before the listing is consulted.
      listing.names.emplace(AsciiUpper(name), name);
    }
    ::closedir(dir);
    return listing;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

// One cache for the whole process, built on first use.
FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

// An empty folder stands for the current directory; adding the slash there would turn "a" into
// "/a", a path from the root.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

std::optional<std::string> FindGamePath(std::string_view cp932Path) {
  auto parts = SplitGamePath(cp932Path);
  if (!parts) return std::nullopt;
  std::string real;
  for (const std::string& part : *parts) {
    // The exact spelling first: it needs no listing.
    std::string exact = Join(real, part);
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0) {
      real = exact;
      continue;
    }
    // For "DATA\bg.bmp" with a real folder "data", the exact test fails, this returns "data", and
    // the next round tries "data/bg.bmp".
    auto match = Cache().Match(real, part);
    if (!match) return std::nullopt;
    real = Join(real, *match);
  }
  return real;
}

std::optional<std::string> GamePathForWriting(std::string_view cp932Path) {
  auto parts = SplitGamePath(cp932Path);
  if (!parts) return std::nullopt;
  std::string folder;
  // Stops before the last component, which need not exist yet. With a single component the loop
  // does not run and folder stays empty.
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
    auto match = Cache().Match(folder, (*parts)[i]);
    if (!match) return std::nullopt;
    folder = Join(folder, *match);
  }
  const std::string& last = parts->back();
  auto existing = Cache().Match(folder, last);
  // Taking the existing spelling makes a write to "SAVE.DAT" replace "save.dat" instead of
  // creating a second file beside it.
  return Join(folder, existing ? *existing : last);
}

std::unique_ptr<InputFile> InputFile::OpenReal(const std::string& realPath) {
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are kept.
  int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here the object owns the descriptor and closes it in its destructor. The size is the one
  // at opening and is not refreshed.
  return std::unique_ptr<InputFile>(new InputFile(fd, static_cast<std::uint64_t>(st.st_size)));
}

std::unique_ptr<InputFile> InputFile::Open(std::string_view cp932Path) {
  auto real = FindGamePath(cp932Path);
  if (!real) return nullptr;
  return OpenReal(*real);
}

InputFile::~InputFile() { ::close(fd_); }

bool InputFile::Seek(std::uint64_t offset) {
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::size_t InputFile::Read(void* buffer, std::size_t n) {
  std::size_t total = 0;
  auto* p = static_cast<char*>(buffer);
  // One read may return fewer bytes than asked, so it is repeated until n is reached. An
  // interrupted call is retried; at the end or on an error, the bytes already read still count.
  while (total < n) {
    ssize_t r = ::read(fd_, p + total, n - total);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    total += static_cast<std::size_t>(r);
  }
  return total;
}

std::FILE* OpenGameFileForWriting(std::string_view cp932Path, const char* mode) {
  auto real = GamePathForWriting(cp932Path);
  if (!real) return nullptr;
  struct stat st;
  // An existing folder, FIFO or device is refused before fopen, which could otherwise block on a
  // FIFO. A missing file passes, since the mode may create it.
  if (::stat(real->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
  return std::fopen(real->c_str(), mode);
}

bool ChangeDirectory(const std::string& realPath) { return ::chdir(realPath.c_str()) == 0; }

std::string ProgramFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink writes no terminating zero, so the length comes from n.
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  // "/opt/x/prog" gives "/opt/x"; for "/prog" the slash at 0 is kept, giving "/" rather than an
  // empty string.
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace host
