/*
 * Evaluates expression text in a single pass, without building a tree. EvaluateExpression cuts the
 * text into tokens, keeps waiting operators on one stack and operands on another, and calls
 * ApplyOperator as soon as precedence allows. ApplyOperator replaces operands by a constant node
 * and writes variables through their nodes, so side effects happen during the parse. Operators are
 * known by their index in kExprOperators, on which the constants, the switch in Binary and the
 * mapping of assignments all depend.
 */
#include "script/expression.h"

#include <cstdint>
#include <limits>

#include "host/cp932.h"
#include "host/random.h"
#include "platform/csv_table.h"

// The prefix forms are spelled in parentheses to tell them from the postfix and binary ones; the
// parser adds these when it expects an operand. Shifts share precedence 4 with + and -, so
// "1<<2+3" is (1<<2)+3 = 7. The 13 of "(" exceeds every other precedence, which keeps it on the
// stack until a ")" arrives.
const ExprOperator kExprOperators[kOperatorCount] = {
    {"(", 13},   {"++", 1},   {"--", 1},   {"(++)", 2}, {"(--)", 2}, {"(~)", 2},  {"(-)", 2},  {"(!)", 2},
    {"*", 3},    {"/", 3},    {"%", 3},    {"+", 4},    {"-", 4},    {"<<", 4},   {">>", 4},   {"&", 7},
    {"|", 9},    {"^", 8},    {"==", 6},   {"!=", 6},   {"<=", 5},   {">=", 5},   {"<", 5},    {">", 5},
    {"&&", 10},  {"||", 11},  {"*=", 12},  {"/=", 12},  {"%=", 12},  {"+=", 12},  {"-=", 12},  {"<<=", 12},
    {">>=", 12}, {"&=", 12},  {"|=", 12},  {"^=", 12},  {"&&=", 12}, {"||=", 12}, {"=", 12},   {"rand", 1},
};

namespace {

// Positions in kExprOperators; they must move along with the table.
constexpr int kOpen = 0;
constexpr int kPostInc = 1, kPostDec = 2, kPreInc = 3, kPreDec = 4, kNot = 5, kNeg = 6, kLogicalNot = 7;
constexpr int kFirstBinary = 8, kFirstAssign = 26, kAndAssign = 36, kOrAssign = 37, kAssign = 38, kRand = 39;

// Arithmetic goes through unsigned because signed overflow is undefined in C++, while unsigned
// wraps.
std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }
int S(std::uint32_t v) { return static_cast<int>(v); }

// The binary operators of indices 8-25 on 32-bit values with wrap-around.
int Binary(int index, int l, int r) {
  switch (index) {
    case 8: return S(U(l) * U(r));
    case 9:
      if (r == 0) return 0;
      if (r == -1) return S(0u - U(l));  // INT_MIN / -1 wraps to INT_MIN
      return l / r;
    case 10:
      // The remainder by -1 is 0 for every l, and the test avoids INT_MIN % -1, which is
      // undefined.
      if (r == 0 || r == -1) return 0;
      return l % r;
    case 11: return S(U(l) + U(r));
    case 12: return S(U(l) - U(r));
    // The count is reduced to 0-31, since shifting by 32 or more is undefined; a count of 33
    // shifts by 1.
    case 13: return S(U(l) << (U(r) & 31));
    case 14: return l >> (U(r) & 31);  // arithmetic
    case 15: return l & r;
    case 16: return l | r;
    case 17: return l ^ r;
    case 18: return l == r;
    case 19: return l != r;
    case 20: return l <= r;
    case 21: return l >= r;
    case 22: return l < r;
    case 23: return l > r;
    // No short circuit: both operands were evaluated before the call, so an assignment on the
    // right of && takes place even when the left is 0.
    case 24: return l != 0 && r != 0;
    case 25: return l != 0 || r != 0;
  }
  return 0;
}

// ")" is absent from the set. In "()" it arrives while an operand is expected, and as an operator
// character it would be rewritten as a prefix form and no longer close the parenthesis.
bool IsOperatorChar(unsigned char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '=': case '<': case '>': case '%':
    case '&': case '|': case '!': case '~': case '^': case '(':
      return true;
  }
  return false;
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int FindOperator(std::string_view token) {
  for (int i = 0; i < kOperatorCount; ++i)
    if (token == kExprOperators[i].token) return i;
  return -1;
}

// Moves ownership out of the list; the caller must have checked that it is not empty.
std::unique_ptr<CExprNode> TakeLast(ExprOperands& operands) {
  auto node = std::move(operands.back());
  operands.pop_back();
  return node;
}

}  // namespace

void ApplyOperator(ExprOperands& operands, int index) {
  if (index <= kOpen || index >= kOperatorCount) return;
  const bool unary = index < kFirstBinary || index == kRand;
  if (unary) {
    if (operands.empty()) return;
    auto a = TakeLast(operands);
    int result = 0;
    switch (index) {
      // The old value is taken before the write, whereas the prefix forms below write first and
      // read back.
      case kPostInc: result = a->GetValue(); a->SetValue(S(U(result) + 1)); break;
      case kPostDec: result = a->GetValue(); a->SetValue(S(U(result) - 1)); break;
      case kPreInc: a->SetValue(S(U(a->GetValue()) + 1)); result = a->GetValue(); break;
      case kPreDec: a->SetValue(S(U(a->GetValue()) - 1)); result = a->GetValue(); break;
      case kNot: result = ~a->GetValue(); break;
      case kNeg: result = S(0u - U(a->GetValue())); break;
      case kLogicalNot: result = a->GetValue() == 0; break;
      // With operand 10 and a random number of 16384 the result is 10 * 16384 / 32768 = 5.
      case kRand:
        // |operand * r / 32768| < |operand|, so the 64-bit quotient fits.
        result = static_cast<int>(static_cast<std::int64_t>(a->GetValue()) * host::Random() / 32768);
        break;
    }
    operands.push_back(std::make_unique<CConstantNode>(result));
    return;
  }
  // "5 *" ends here: the 5 is dropped, no operand remains and the caller's default is returned.
  if (operands.size() < 2) {
    operands.clear();
    return;
  }
  // The right operand was pushed last, so it comes off first.
  auto r = TakeLast(operands);
  auto l = TakeLast(operands);
  int result;
  if (index < kFirstAssign) {
    // Variables are read only now. With a = 1, "a + a++" gives 3, because the increment has
    // already run when the left a is read.
    const int lv = l->GetValue();
    result = Binary(index, lv, r->GetValue());
  } else {
    const int lv = index == kAssign ? 0 : l->GetValue();
    const int rv = r->GetValue();
    // The other compound forms map by distance: "+=" is 29 - 26 + 8 = 11, which is "+". For "&&="
    // that would give 18, "==", so the two logical forms are handled apart.
    if (index == kAssign) result = rv;
    else if (index == kAndAssign) result = Binary(24, lv, rv);
    else if (index == kOrAssign) result = Binary(25, lv, rv);
    else result = Binary(index - kFirstAssign + kFirstBinary, lv, rv);
    l->SetValue(result);
  }
  operands.push_back(std::make_unique<CConstantNode>(result));
}

int EvaluateExpression(CVariableStore& store, std::string_view text, int def) {
  ExprOperands operands;
  std::vector<int> stack;
  // Tells a prefix operator from a binary or postfix one: true at the start and after an operator
  // or "(", false after a complete operand.
  bool expectOperand = true;
  std::string token;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (;;) {
    while (i < n && IsBlank(at(i))) ++i;
    if (i >= n) break;
    // The next token: a parenthesis, or the longest run of one class (operator characters or
    // the others), two-byte characters taken whole.
    const bool opClass = IsOperatorChar(at(i));
    token.clear();
    if (at(i) == '(' || at(i) == ')') {
      token = static_cast<char>(at(i++));
    } else {
      while (i < n) {
        const unsigned char c = at(i);
        if (IsBlank(c) || c == '(' || c == ')' || IsOperatorChar(c) != opClass) break;
        // The second byte of a CP932 character can equal an ASCII operator such as '|', so the
        // pair is never split.
        if (cp932::IsLeadByte(c)) {
          if (i + 1 >= n) {  // a lone lead byte at the end is dropped
            ++i;
            break;
          }
          token.append(text.substr(i, 2));
          i += 2;
        } else {
          token += static_cast<char>(c);
          ++i;
        }
      }
      // Empty after a dropped lead byte; going on would create a variable with an empty name.
      if (token.empty()) continue;
    }

    // In "2 * -3" the minus follows an operator and becomes "(-)", giving -6.
    if (expectOperand && opClass && token != "(") token = "(" + token + ")";
    if (token == ")") {
      // Without a matching "(" this applies everything pending: "2+3)*4" is 5*4 = 20.
      while (!stack.empty()) {
        const int top = stack.back();
        stack.pop_back();
        if (top == kOpen) break;
        ApplyOperator(operands, top);
      }
      expectOperand = false;
      continue;
    }
    const int index = FindOperator(token);
    if (index >= 0) {
      if (index != kOpen) {
        const int prec = kExprOperators[index].precedence;
        while (!stack.empty()) {
          const int topPrec = kExprOperators[stack.back()].precedence;
          // Equal precedence groups to the left for indices below 26, so "8-3-2" is 3; assignments
          // stay waiting, so "a=b=2" sets b first.
          if (topPrec < prec || (topPrec == prec && index < kFirstAssign)) {
            const int top = stack.back();
            stack.pop_back();
            ApplyOperator(operands, top);
          } else {
            break;
          }
        }
      }
      stack.push_back(index);
      expectOperand = !(index == kPostInc || index == kPostDec);
      continue;
    }
    if (token[0] >= '0' && token[0] <= '9') operands.push_back(std::make_unique<CConstantNode>(AtoiLike(token)));
    else operands.push_back(std::make_unique<CVariableNode>(store, token));
    expectOperand = false;
  }
  // An unclosed "(" may still be here; ApplyOperator ignores its index.
  while (!stack.empty()) {
    const int top = stack.back();
    stack.pop_back();
    ApplyOperator(operands, top);
  }
  // The last operand counts, so "1 2" gives 2. A lone variable is read only at this point.
  return operands.empty() ? def : operands.back()->GetValue();
}
