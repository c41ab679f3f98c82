// The dialogs the system screens ask: a one-line name (the hero's name on the configuration
// screen, a save's title), a font, and the voice classes to hear. Each answers the entered value,
// or nullopt when the player cancelled. Texts are CP932.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NameRequest {
  std::string text;     // the text the field starts with
  std::string message;  // the line above the field
  std::string caption;
  int limit = 0;        // bytes
  bool required = false;  // OK needs a non-empty field
};

class ISystemDialogs {
 public:
  virtual ~ISystemDialogs() = default;
  virtual std::optional<std::string> AskName(const NameRequest& request) = 0;
  // The chosen face name, starting from the one in use.
  virtual std::optional<std::string> AskFont(const std::string& current) = 0;
  // The voice classes to hear, bit i for class i of 'names'; bits past the names keep their values.
  virtual std::optional<std::uint32_t> AskVoiceClasses(const std::vector<std::string>& names, std::uint32_t mask) = 0;
};

class CGame;

// The dialogs drawn in the game's window (CGame::RunNameDialog and the others).
class CWindowDialogs final : public ISystemDialogs {
 public:
  explicit CWindowDialogs(CGame& game) : game_(game) {}
  std::optional<std::string> AskName(const NameRequest& request) override;
  std::optional<std::string> AskFont(const std::string& current) override;
  std::optional<std::uint32_t> AskVoiceClasses(const std::vector<std::string>& names, std::uint32_t mask) override;

 private:
  CGame& game_;
};
