// Resource paths: relative names with '\' separators, resolved against a process-wide base folder
// that every loader sets to the folder of the file it reads and restores afterwards.
#pragma once

#include <string>
#include <vector>

class CFileReader;

// Sets the base folder to the folder part of filePath; returns the previous base folder.
std::string SetBaseFolder(std::string filePath);
// The program folder as a base folder: always empty.
const std::string& GetRootFolder();
// The current base folder.
const std::string& GetBaseFolder();
// rel joined to the base folder; leading "..\" climb out of it.
std::string ResolvePath(const std::string& rel);
// path re-expressed relative to the base folder (as stored in save data).
std::string MakeRelativePath(const std::string& path);
// The upper-cased extension after the last '.', or empty.
std::string GetFileExtension(const std::string& path);
// Makes the game folder the current directory (the program's own folder when gameFolder is
// empty), so that every relative game path resolves from there.
bool ChangeToProgramFolder(const std::string& gameFolder);
// Reads the next line that holds tokens (of the .anm and .scn formats); false at the end or at a NUL.
bool ReadTokenLine(CFileReader& file, std::vector<std::string>& tokens);

// Sets the base folder for a scope and restores the previous one when the scope ends.
class BaseFolderScope {
 public:
  explicit BaseFolderScope(const std::string& filePath) : saved_(SetBaseFolder(filePath)) {}
  ~BaseFolderScope() { SetBaseFolder(saved_); }
  BaseFolderScope(const BaseFolderScope&) = delete;
  BaseFolderScope& operator=(const BaseFolderScope&) = delete;

 private:
  std::string saved_;
};
