// Integer expressions over named 32-bit variables: a C-like operator set read by an
// operator-precedence parser into a list of operand nodes. All arithmetic wraps in 32 bits;
// division and remainder by 0 give 0, and INT_MIN / -1 gives INT_MIN. There are no errors:
// unknown names are variables, malformed operator runs become variables, lost operators and
// surplus parentheses are absorbed, and a text with no operand left gives the default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/variable_store.h"

// An operand.
class CExprNode {
 public:
  virtual ~CExprNode() = default;
  virtual int GetValue() = 0;
  virtual void SetValue(int value) = 0;
};

// A number, or the result of an operator: setting it changes only the node.
class CConstantNode final : public CExprNode {
 public:
  explicit CConstantNode(int value) : value_(value) {}
  int GetValue() override { return value_; }
  void SetValue(int value) override { value_ = value; }

 private:
  int value_;
};

// A variable, read from the store at the moment its value is needed.
class CVariableNode final : public CExprNode {
 public:
  CVariableNode(CVariableStore& store, std::string name) : store_(store), name_(std::move(name)) {}
  int GetValue() override { return store_.GetInt(name_); }
  void SetValue(int value) override { store_.SetInt(name_, value); }

 private:
  CVariableStore& store_;
  std::string name_;
};

using ExprOperands = std::vector<std::unique_ptr<CExprNode>>;

// The operators, by index (their identity): 0 "(", 1-2 postfix, 3-7 prefix, 8-25 binary, 26-38
// assignments, 39 "rand".
inline constexpr int kOperatorCount = 40;
struct ExprOperator {
  const char* token;
  int precedence;  // smaller binds tighter
};
extern const ExprOperator kExprOperators[kOperatorCount];

// Replaces the operands of one operator by its result; an operator short of operands is lost
// (the operands it took are dropped).
void ApplyOperator(ExprOperands& operands, int index);

// The value of the expression, or def when no operand is left.
int EvaluateExpression(CVariableStore& store, std::string_view expression, int def);
