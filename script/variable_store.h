// Named 32-bit integer variables, as scripts, system calls and screens read and write them.
#pragma once

#include <string>

class CVariableStore {
 public:
  virtual ~CVariableStore() = default;
  // The value; a missing variable is created with 0.
  virtual int GetInt(const std::string& name) = 0;
  // Stores the value; a missing variable is created.
  virtual void SetInt(const std::string& name, int value) = 0;
};
