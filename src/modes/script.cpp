/*
 * Interprets the map script once a frame straight from its text, keeping no parsed form between
 * frames. run_map_script rewinds level.script_pos and pulls tokens separated by blanks, expanded
 * as they are read; "#" goes to run_conditional, other tokens to exec_script_command, which pulls
 * its operands through the same reader. These functions share the position, the end flag and the
 * token budget, so tokens have to be taken in text order. Expressions yield a TScriptValue whose
 * kind decides how it is added, compared or stored.
 */
#include "modes/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "level/state.h"
#include "platform/errors.h"
#include "world/numerics.h"
#include "world/state.h"

ScriptState script;

namespace {
// A runaway script (a backward jump taken every time) must not freeze the
// frame: one step reads at most this many tokens.
constexpr int kMaxTokensPerStep = 200000;

// Ends the step quietly: the text ran out inside a condition or a block.
struct StepEnd {};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char char_at(int pos) {
  if (pos < 1 || pos > level.script_len || pos > MAX_SCRIPT_TEXT) return ' ';
  return level.script_text[pos];
}

// The decimal index of a "^"/"$" substitution; at most two digits.
int substitution_index(const std::string& t, size_t* i) {
  size_t j = *i + 1;
  // "^7+" gives 7, while "^123" gives 12 and leaves "3" as plain text. An index is therefore at
  // most 99 and stays inside the arrays that expand_script_token reads without a further check.
  size_t len = (j + 1 < t.size() && is_digit(t[j + 1])) ? 2 : 1;
  if (j >= t.size()) throw ScriptError("variable index missing");
  std::string idx = t.substr(j, len);
  for (char c : idx)
    if (!is_digit(c)) throw ScriptError("bad variable index: " + idx);
  *i = j + len;
  return std::stoi(idx);
}

double to_real(const TScriptValue& v) {
  switch (v.kind) {
    case TScriptValue::NONE: return 0;
    case TScriptValue::REAL: return v.r;
    case TScriptValue::TEXT: {
      double d;
      if (!parse_script_number(v.s, &d)) throw ScriptError("not a number: " + v.s);
      return d;
    }
    default: return static_cast<double>(v.i);
  }
}

// Numbers keep their kind; a text is read as a number, none counts as 0.
TScriptValue as_number(const TScriptValue& v) {
  if (v.kind == TScriptValue::NONE) return TScriptValue::integer(0);
  if (v.kind == TScriptValue::TEXT) return TScriptValue::real(to_real(v));
  return v;
}

int64_t round_to_int64(double d) {
  double r = std::nearbyint(d);
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(r > -9.2e18 && r < 9.2e18)) throw ScriptError("number out of range");
  return static_cast<int64_t>(r);
}

// The operator and the two kinds pick the arithmetic: "+" joins two texts, "/" gives a real, "{"
// and "}" are whole quotient and remainder, and the rest stay integer unless one side is real or
// text. 7.5 { 2 rounds 7.5 to 8 first and gives 4.
TScriptValue combine(const TScriptValue& a, char op, const TScriptValue& b) {
  if (op == '+' && a.kind == TScriptValue::TEXT && b.kind == TScriptValue::TEXT) return TScriptValue::text(a.s + b.s);
  if (op == '/') return TScriptValue::real(to_real(a) / to_real(b));
  if (op == '{' || op == '}') {
    int64_t x = round_to_int64(to_real(a)), y = round_to_int64(to_real(b));
    if (y == 0) throw ScriptError("division by zero");
    if (y == -1) return TScriptValue::int64(op == '{' ? (x == INT64_MIN ? x : -x) : 0);
    return TScriptValue::int64(op == '{' ? x / y : x % y);
  }
  TScriptValue x = as_number(a), y = as_number(b);
  if (x.kind == TScriptValue::REAL || y.kind == TScriptValue::REAL) {
    double p = to_real(x), q = to_real(y);
    return TScriptValue::real(op == '+' ? p + q : op == '-' ? p - q : p * q);
  }
  // Integers wrap like the 32-bit (or 64-bit) machine words they are.
  uint64_t p = static_cast<uint64_t>(x.i), q = static_cast<uint64_t>(y.i);
  // Unsigned arithmetic keeps overflow defined. Without an INT64 operand the result is cut to 32
  // bits by integer(), so 2147483647 + 1 becomes -2147483648.
  uint64_t r = op == '+' ? p + q : op == '-' ? p - q : p * q;
  if (x.kind == TScriptValue::INT64 || y.kind == TScriptValue::INT64)
    return TScriptValue::int64(static_cast<int64_t>(r));
  return TScriptValue::integer(static_cast<int64_t>(r));
}

bool is_text(const TScriptValue& v) { return v.kind == TScriptValue::TEXT; }

// Reads conditions up to "(", then the block up to the first ")". The block runs if at least one
// condition held and none failed while and_mode was on. The joiner after a condition sets the mode
// before that condition is judged, and the last condition keeps the mode already set: "A & B ("
// needs both, "A | B (" needs one.
void run_conditional() {
  bool ok = true, any = false, and_mode = false;
  for (;;) {
    std::string l = read_script_token();
    std::string o = read_script_token();
    std::string r = read_script_token();
    bool result = eval_script_condition(l, r, o);
    if (result) any = true;
    std::string j = read_script_token();
    if (j == "&")
      and_mode = true;
    else if (j == "|")
      and_mode = false;
    if (!result && and_mode) ok = false;
    if (j == "(") break;
    if (script.end_of_text) throw StepEnd{};  // no "(" before the end
  }
  if (!ok) any = false;
  std::string t;
  do {
    // Tested before the read, so that a ")" that is the last character of the text still closes
    // the block.
    if (script.end_of_text) throw StepEnd{};  // no ")" before the end
    t = read_script_token();
    // A skipped block is still read, so its "~", "^" and "$" are expanded and can raise an error.
    // The command may change t to ")" to leave the block early. "#" is no command here, so
    // conditionals do not nest.
    if (any && t != ")") exec_script_command(t);
  } while (t != ")");
}
}  // namespace

// Checks the shape by hand first, because from_chars alone would accept "inf" and "nan". "5.",
// ".5" and "-1e3" pass; "", "." and "1e" do not. *out is written only on success.
bool parse_script_number(const std::string& s, double* out) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  while (i < n && is_digit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exp_digits = 0;
    while (i < n && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != n) return false;
  // from_chars refuses a leading "+", so it is stepped over.
  const char* b = s.data() + (s[0] == '+' ? 1 : 0);
  double v = 0;
  auto res = std::from_chars(b, s.data() + n, v);
  if (res.ec != std::errc() || res.ptr != s.data() + n || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::string format_script_number(double v) {
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  // Exponent form as "1E20" / "1E-6": no "+" and no leading zeros.
  std::string s = buf;
  size_t e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e), ex = s.substr(e + 1);
  bool neg = !ex.empty() && ex[0] == '-';
  if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.erase(0, 1);
  while (ex.size() > 1 && ex[0] == '0') ex.erase(0, 1);
  return mant + "E" + (neg ? "-" : "") + ex;
}

// Splits "e12x+5" into a = 'e', index 12, b = 'x' and rest 5, the place of the "+". Without digits
// the index is 0, as in "yc". A third digit is taken for b, so the index never exceeds 99.
ScriptName parse_script_name(const std::string& s) {
  ScriptName n;
  if (s.empty()) return n;
  n.a = s[0];
  size_t pos = 1;
  if (pos < s.size() && is_digit(s[pos])) {
    n.index = s[pos++] - '0';
    if (pos < s.size() && is_digit(s[pos])) n.index = n.index * 10 + (s[pos++] - '0');
  }
  n.b = pos < s.size() ? s[pos] : 0;
  n.rest = pos + 1;
  return n;
}

// Replaces the markers in one pass. Text pasted in is not scanned again, so a "$" string that
// holds "^1" stays as it is.
std::string expand_script_token(const std::string& t) {
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c == '~') {
      size_t j = i + 1;
      std::string digits;
      if (j < t.size()) {
        if (is_digit(t[j])) digits += t[j];
        ++j;
      }
      while (j < t.size() && is_digit(t[j])) digits += t[j++];
      if (digits.empty()) throw ScriptError("\"~\" without a number");
      if (digits.size() > 9) throw ScriptError("random range too large: " + digits);
      out += std::to_string(random_int(std::stoi(digits)));
      i = j;
    } else if (c == '^') {
      out += format_script_number(script.script_nums[substitution_index(t, &i)]);
    } else if (c == '$') {
      out += script.script_strs[substitution_index(t, &i)];
    } else {
      out += c;
      ++i;
    }
  }
  if (out.size() > 255) out.resize(255);
  return out;
}

std::string read_script_token() {
  if (++script.statements > kMaxTokensPerStep) throw ScriptError("script runs too long");
  std::string tok;
  char c;
  // Steps before it reads, so script_pos has to start one before the first character and ends on
  // the blank behind the token. For "e1p 100" the first call stops at 4 and the second runs from 5
  // to 7. Two blanks in a row give an empty token.
  do {
    ++level.script_pos;
    c = char_at(level.script_pos);
    if (c != ' ' && tok.size() < 255) tok += c;
  } while (c != ' ' && level.script_pos < level.script_len);
  if (level.script_pos >= level.script_len) script.end_of_text = true;
  return expand_script_token(tok);
}

// A token that starts with a digit or "-" must be a number as a whole, so "e1p+100" works and
// "100+e1p" is an error. After a name and an operator the rest is evaluated by recursion, which
// groups from the right without precedence: with 10, 4 and 3 in the variables, "p1z-p2z-p3z" is 10
// - (4 - 3) = 9.
TScriptValue eval_script_expr(const std::string& s) {
  if (s.empty()) return TScriptValue::none();
  if (s[0] == '-' || is_digit(s[0])) {
    double d;
    if (!parse_script_number(s, &d)) throw ScriptError("not a number: " + s);
    return TScriptValue::real(d);
  }
  ScriptName n = parse_script_name(s);
  TScriptValue left = read_script_name(n);
  if (n.rest < s.size() && n.rest + 1 < s.size()) {
    char op = s[n.rest];
    TScriptValue right = eval_script_expr(s.substr(n.rest + 1));
    if (std::strchr("+-*/{}", op)) return combine(left, op, right);
  }
  return left;
}

bool compare_script_values(const TScriptValue& a, const TScriptValue& b, const std::string& op) {
  int cmp;
  if (is_text(a) && is_text(b)) {
    cmp = a.s < b.s ? -1 : (a.s > b.s ? 1 : 0);
  } else {
    TScriptValue x = as_number(a), y = as_number(b);
    if (x.kind == TScriptValue::REAL || y.kind == TScriptValue::REAL) {
      double p = to_real(x), q = to_real(y);
      cmp = p < q ? -1 : (p > q ? 1 : 0);
    } else {
      cmp = x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
    }
  }
  if (op == "=") return cmp == 0;
  if (op == "!") return cmp != 0;
  if (op == ">") return cmp > 0;
  if (op == "<") return cmp < 0;
  if (op == "<=") return cmp <= 0;
  if (op == ">=") return cmp >= 0;
  return false;
}

bool eval_script_condition(const std::string& left, const std::string& right, const std::string& op) {
  TScriptValue r = eval_script_expr(right);
  TScriptValue l = eval_script_expr(left);
  return compare_script_values(l, r, op);
}

double assign_real(const std::string& operand) { return to_real(eval_script_expr(operand)); }

// A value beyond the 32-bit range is held at its end, so that what the
// script stores is the nearest number the field can hold.
int assign_int(const std::string& operand) {
  TScriptValue v = eval_script_expr(operand);
  if (v.kind == TScriptValue::NONE) return 0;
  const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  if (v.kind == TScriptValue::REAL || v.kind == TScriptValue::TEXT) {
    const double r = std::nearbyint(to_real(v));
    // clamp would let NaN through, and casting NaN to an integer is undefined. Infinities need no
    // test, as they end at lo or hi.
    if (std::isnan(r)) throw ScriptError("not a number");
    return static_cast<int32_t>(std::clamp(r, lo, hi));
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v.i, INT32_MIN, INT32_MAX));
}

std::string assign_string(const std::string& operand) {
  TScriptValue v = eval_script_expr(operand);
  std::string s;
  switch (v.kind) {
    case TScriptValue::NONE: break;
    case TScriptValue::TEXT: s = v.s; break;
    case TScriptValue::REAL: s = format_script_number(v.r); break;
    default: s = std::to_string(v.i);
  }
  if (s.size() > 255) s.resize(255);
  return s;
}

void run_map_script() {
  for (int p = 1; p <= 8; ++p) {
    script.player_way_point[p] = 0;
    const TPlayer& pl = world.players[p];
    int count = std::min(level.way_point_count, MAX_WAY_POINTS);
    for (int i = 1; i <= count; ++i) {
      // There is no break, so where several way points lie within 10 of the player on both axes,
      // the highest number stays. 0 means none.
      if (std::fabs(pl.x - level.way_points[i].x) < 10 && std::fabs(pl.y - level.way_points[i].y) < 10)
        script.player_way_point[p] = i;
    }
  }
  world.sheep_flag_b = false;
  script.permission = world.local_player;
  for (int t = 1; t <= MAX_SCRIPT_TIMERS; ++t)
    if (level.script_timers[t].running) level.script_timers[t].count = add_saturated(level.script_timers[t].count, 1);
  level.script_pos = 0;
  script.end_of_text = false;
  script.statements = 0;
  script.level_loaded = false;
  // Commands that ran before an error keep their effect.
  try {
    do {
      std::string t = read_script_token();
      if (t == "#")
        run_conditional();
      else
        exec_script_command(t);
      // Checked again because a command may have moved script_pos, for example by a jump to a
      // label.
      if (level.script_pos >= level.script_len) script.end_of_text = true;
    } while (!script.end_of_text);
  } catch (const StepEnd&) {
  } catch (const ScriptError& e) {
    // Reported once: a faulty script fails the same way every frame.
    std::string msg = std::string("map script: ") + e.what();
    if (msg != script.last_error) {
      script.last_error = msg;
      report_error(msg);
    }
  }
}
