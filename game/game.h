// The one game object of the process. Its operations live in files by topic (lifecycle,
// settings, tick, input, system screens, variables); each topic keeps its state in a struct.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/render_state.h"
#include "host/host.h"
#include "platform/csv_table.h"
#include "platform/display.h"
#include "script/variable_store.h"

class CGame : public CDisplay, public CVariableStore {
 public:
  explicit CGame(host::Host& host);
  ~CGame() override;

  // Lifecycle (game_lifecycle.cpp).
  bool Initialize();
  void Shutdown();
  int TearDown();
  int ResetForNewGame();
  void ToggleFullScreen() override;
  std::string GetWindowTitle() const;  // the setting "タイトル", empty when absent

  // Settings (game_settings.cpp).
  bool LoadSettings();
  std::string GetSetting(const std::string& key, const std::string& def) const;
  std::string GetClassSetting(const std::string& key, const std::string& cls, const std::string& def) const;

  // Frame loop (game_tick.cpp).
  bool Tick(int x, int y);
  void Redraw(int x, int y);
  void SetPaused(bool paused);

  // Rendering (game_render.cpp): draws the frame into the back buffer and presents it.
  void Render();

  // Input (game_input.cpp).
  void OnLButtonDown(std::uint32_t flags, int x, int y);
  void OnLButtonUp(std::uint32_t flags, int x, int y);
  void OnRButtonDown(std::uint32_t flags, int x, int y);
  void OnMouseMove(std::uint32_t flags, int x, int y);
  bool OnMouseWheel(std::uint32_t flags, int delta, int x, int y);
  void OnKeyDown(int key, int repeat, std::uint32_t flags);

  // System screens and prompts (game_system_screens.cpp).
  bool ConfirmQuit();

  // Variables (game_variables.cpp).
  int GetInt(const std::string& name) override;
  void SetInt(const std::string& name, int value) override;

 private:
  struct SettingsState {
    CCsvTable table;
    int keyColumn = -1;    // "項目"
    int valueColumn = -1;  // "パラメータ"
    std::string saveFolder;
  };
  struct FrameClockState {
    bool paused = false;
  };
  struct VariableRecord {
    int value = 0;
    int shared = 0;
    int noSave = 0;
  };
  struct VariablesState {
    std::unordered_map<std::string, VariableRecord> ints;
  };

  // The row index of the first row whose key is 'key', or -1.
  int FindSettingRow(const std::string& key) const;

  SettingsState settings_;
  RenderState render_;
  FrameClockState clock_;
  VariablesState variables_;
};
