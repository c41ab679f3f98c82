#include "game/game.h"

#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

bool CGame::LoadSettings() {
  SetBaseFolder(GetRootFolder());
  settings_.saveFolder = "save\\";
  ScreenWidth = 800;
  ScreenHeight = 600;
  variables_.ints.clear();

  CArcManager& archives = CArcManager::Instance();
  archives.AddArchive("system_extension.dat", "");  // optional; searched first
  if (!archives.AddArchive("system", "system")) {
    ShowErrorBox(this, "%s ファイルが開けません"_sj, "system");
    return false;
  }
  const std::string settingsPath = ResolvePath("system\\setting.csv");
  if (!settings_.table.Load(settingsPath)) ShowErrorBox(this, "%s ファイルが開けません"_sj, settingsPath.c_str());
  settings_.keyColumn = settings_.table.FindColumn("項目"_sj);
  settings_.valueColumn = settings_.table.FindColumn("パラメータ"_sj);

  const CCsvTable& t = settings_.table;
  const int p = settings_.valueColumn;
  for (int row = 0; row < t.GetRowCount(); ++row) {
    const std::string key = t.GetCell(row, settings_.keyColumn, "");
    if (key == "画面解像度"_sj) {
      ScreenWidth = t.GetInt(row, p, 0);
      ScreenHeight = t.GetInt(row, p < 0 ? -1 : p + 1, 0);
    } else if (key == "アーカイブ"_sj) {
      const std::string file = t.GetCell(row, p, "");
      if (!archives.AddArchive(file, t.GetCell(row, p < 0 ? -1 : p + 1, ""))) {
        ShowErrorBox(this, "%s ファイルが開けません"_sj, file.c_str());
        return false;
      }
    }
  }
  return true;
}

int CGame::FindSettingRow(const std::string& key) const {
  for (int row = 0; row < settings_.table.GetRowCount(); ++row)
    if (settings_.table.GetCell(row, settings_.keyColumn, "") == key) return row;
  return -1;
}

std::string CGame::GetSetting(const std::string& key, const std::string& def) const {
  int row = FindSettingRow(key);
  return row < 0 ? def : settings_.table.GetCell(row, settings_.valueColumn, "");
}

std::string CGame::GetClassSetting(const std::string& key, const std::string& cls, const std::string& def) const {
  const int p = settings_.valueColumn;
  if (p < 0) return def;
  for (int row = 0; row < settings_.table.GetRowCount(); ++row)
    if (settings_.table.GetCell(row, settings_.keyColumn, "") == key && settings_.table.GetCell(row, p, "") == cls)
      return settings_.table.GetCell(row, p + 1, "");
  return def;
}
