#pragma once
// The map script: a small language re-read from its first character every
// frame. Statements are commands ("e1p 100") and conditionals
// ("# t1i > 100 & a1p = 3 ( yc 255 )"); see script.cpp for the rules.
#include <cstdint>
#include <stdexcept>
#include <string>

constexpr int SCRIPT_VARS = 100;

// The script's own state; variables survive map loads and new games.
struct ScriptState {
  double script_nums[SCRIPT_VARS + 1] = {};
  std::string script_strs[SCRIPT_VARS + 1];
  int player_way_point[9] = {};  // 1..8: way point under each player this frame
  // -- the running step
  bool end_of_text = false;
  int permission = 0;         // local_player as the step started
  int statements = 0;         // run in this step, bounded
  bool level_loaded = false;  // a level load already ran in this step
  std::string last_error;     // reported once
};

extern ScriptState script;

// A value of an expression.
struct TScriptValue {
  enum Kind { NONE, BYTE, INT, INT64, REAL, TEXT } kind = NONE;
  int64_t i = 0;  // BYTE, INT, INT64
  double r = 0;   // REAL
  std::string s;  // TEXT

  static TScriptValue none() { return {}; }
  static TScriptValue byte(int v) {
    TScriptValue x;
    x.kind = BYTE;
    x.i = v & 255;
    return x;
  }
  static TScriptValue integer(int64_t v) {
    TScriptValue x;
    x.kind = INT;
    x.i = static_cast<int32_t>(static_cast<uint32_t>(v));
    return x;
  }
  static TScriptValue int64(int64_t v) {
    TScriptValue x;
    x.kind = INT64;
    x.i = v;
    return x;
  }
  static TScriptValue real(double v) {
    TScriptValue x;
    x.kind = REAL;
    x.r = v;
    return x;
  }
  static TScriptValue text(std::string v) {
    TScriptValue x;
    x.kind = TEXT;
    x.s = std::move(v);
    if (x.s.size() > 255) x.s.resize(255);
    return x;
  }
};

// A script error ends the script step; the frame goes on.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The per-frame step.
void run_map_script();

std::string read_script_token();
std::string expand_script_token(const std::string& token);
bool eval_script_condition(const std::string& left, const std::string& right, const std::string& op);
TScriptValue eval_script_expr(const std::string& s);
bool compare_script_values(const TScriptValue& a, const TScriptValue& b, const std::string& op);
double assign_real(const std::string& operand);
int assign_int(const std::string& operand);
std::string assign_string(const std::string& operand);

// Numbers are read and written with "." whatever the locale.
bool parse_script_number(const std::string& s, double* out);
std::string format_script_number(double v);

// Name shape: letter, index of up to two digits, letter. `rest` is where the
// operator position starts.
struct ScriptName {
  char a = 0, b = 0;
  int index = 0;
  size_t rest = 0;
};
ScriptName parse_script_name(const std::string& s);

// The vocabulary (script_names.cpp).
TScriptValue read_script_name(const ScriptName& n);
void exec_script_command(std::string& token);
