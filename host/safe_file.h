// Files the engine writes for the player (saves, system data), and the folders that hold them.
// A file is never written in place: the bytes go to a temporary file in the same folder, every
// write is checked, the file is flushed to disk and renamed over the old one, and the folder is
// flushed. Paths here are real paths (UTF-8, '/').
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The steps of a safe write, in order, as the fault hook sees them.
enum class WriteStep { kOpen, kWrite, kSync, kRename, kFolderSync };

// Asked before each step (for kWrite before each block, with the bytes written so far); a hook
// that returns false makes that step fail as a full disk or a read-only folder would. Tests only.
using WriteFaultHook = std::function<bool(WriteStep step, std::size_t bytesWritten)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Writes 'data' as the whole new content of 'path'. On any failure returns false, removes the
// temporary file and leaves an existing file at 'path' exactly as it was.
bool WriteFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size);

// The whole content of a regular file, or nullopt when it is missing, not a regular file,
// larger than 'maxSize' or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxSize);

// The last-modification time in nanoseconds since the epoch, or nullopt.
std::optional<std::int64_t> FileModifiedTime(const std::string& path);

bool FileExists(const std::string& path);
// Renames within one folder, replacing 'to'; the folder is flushed afterwards.
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// A folder the process can create files in.
bool IsWritableFolder(const std::string& path);

// Removes the temporary files that a write cut short by a crash left in 'folder'. Only for a
// folder that no other writer uses at the time (the game runs once per user).
void RemoveStaleTemporaryFiles(const std::string& folder);

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share (no trailing '/').
std::string UserDataFolder();

// A CP932 folder path with '\' separators below 'base' (a real path, "" for the game folder):
// the real path of the folder, its existing components matched without regard to case, the
// missing ones created when 'create' is set. nullopt when the path climbs out of 'base', a
// component is not a folder, or (with 'create') a folder cannot be made.
std::optional<std::string> FolderBelow(const std::string& base, std::string_view cp932Path, bool create);

}  // namespace host
