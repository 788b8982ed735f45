/*
 * Tests the map script interpreter at two levels: single expressions, conditions and tokens passed
 * straight to their evaluators, and whole scripts laid into the level and run by run_map_script,
 * where one call is one frame. Scripts report back mostly through the numbered variables, which
 * var() reads. All state is global, so the fixture resets it before a test. Laying a script also
 * resets the timers, so a test over several frames calls set_script once and then run_map_script
 * repeatedly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/state.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/script.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// Lays a script into the level the way the map loader does: text from
// position 1, labels after ":<digits>" at the start or after a blank.
void set_script(const std::string& text) {
  // Blanks first, so that nothing of a longer earlier script stays behind the new text.
  std::memset(level.script_text, ' ', 1001);
  std::memcpy(level.script_text + 1, text.data(), text.size());
  level.script_len = static_cast<int>(text.size());
  for (int i = 1; i <= level.script_len; ++i) {
    if (level.script_text[i] != ':' || (i > 1 && level.script_text[i - 1] != ' ')) continue;
    int n = 0, digits = 0;
    // A label takes two digits at most, so labels run from 1 to 99; ":0" gives n = 0 and is not
    // stored.
    while (digits < 2 && i + 1 + digits <= level.script_len && level.script_text[i + 1 + digits] >= '0' &&
           level.script_text[i + 1 + digits] <= '9') {
      n = n * 10 + (level.script_text[i + 1 + digits] - '0');
      ++digits;
    }
    // The label points just past its digits: for ":3 p8z 1" with the colon at position 24 it holds
    // 26, the blank before p8z.
    if (n > 0) level.script_labels[n] = i + digits + 1;
  }
  // Timers start afresh with each script, and only timer 1 runs without being started by the
  // script.
  for (auto& t : level.script_timers) t = {};
  level.script_timers[1].running = true;
}

struct ScriptTest : ::testing::Test {
  void SetUp() override {
    world = WorldState{};
    level = LevelState{};
    script = ScriptState{};
    render = RenderState{};
    menu = MenuState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    app = AppState{};
    session = SessionState{};
    input = InputState{};
    // The permission rules compare a command's player with this slot, so tests that do not change
    // it act as player 1.
    world.local_player = 1;
    random_seed(7);
  }
  double var(int i) { return script.script_nums[i]; }
  void run(const std::string& text) {
    set_script(text);
    run_map_script();
  }
};
}  // namespace

TEST_F(ScriptTest, Expressions) {
  world.players[1].x = 100;
  world.players[1].health = 50;
  world.players[1].frags = 12;
  world.players[0].health = 33;
  // The part right of an operator is worked out first: e1p-e1f-5 is 50 - (12 - 5) = 43, not 33. A
  // missing right side or an unknown operator leaves the left value, and ep1 reads the health of
  // slot 0.
  struct Case {
    std::string expr;
    double value;
  } cases[] = {
      {"e1x+10", 110}, {"e1p-e1f-5", 50 - (12 - 5)},
      {"ep1", 33},     {"e1x*2", 200},
      {"e1x/8", 12.5}, {"-5", -5},
      {"1.5", 1.5},    {"e1x+", 100},
      {"e1x?7", 100},
  };
  for (const Case& c : cases) {
    TScriptValue v = eval_script_expr(c.expr);
    ASSERT_NE(v.kind, TScriptValue::NONE) << c.expr;
    // The kind tells which field holds the result: r for a real, i for the integer kinds.
    EXPECT_DOUBLE_EQ(v.kind == TScriptValue::REAL ? v.r : double(v.i), c.value) << c.expr;
  }
  // A text that begins with a number must be a number to its end. That rules out "10+e1x", and
  // also "e1x*2+3", whose right side is "2+3".
  EXPECT_THROW(eval_script_expr("10+e1x"), ScriptError);
  EXPECT_THROW(eval_script_expr("e1x*2+3"), ScriptError);
  // An empty text or an unknown name is no error: it yields NONE, which callers have to tell apart
  // from zero.
  EXPECT_EQ(eval_script_expr("").kind, TScriptValue::NONE);
  EXPECT_EQ(eval_script_expr("q1q").kind, TScriptValue::NONE);
}

TEST_F(ScriptTest, IntegerQuotientAndRemainder) {
  // "{" is the quotient and "}" the remainder. A real operand is first rounded to an integer,
  // halves to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The remainder takes the sign
  // of the dividend: -7 by 2 leaves -1.
  struct Case {
    double v;
    std::string expr;
    int64_t result;
  } cases[] = {{7, "p1z{2", 3}, {-7, "p1z}2", -1}, {2.5, "p1z{1", 2}, {3.5, "p1z{1", 4}};
  for (const Case& c : cases) {
    script.script_nums[1] = c.v;
    TScriptValue v = eval_script_expr(c.expr);
    EXPECT_EQ(v.kind, TScriptValue::INT64);
    EXPECT_EQ(v.i, c.result) << c.v << " " << c.expr;
  }
  script.script_nums[1] = 5;
  EXPECT_THROW(eval_script_expr("p1z{0"), ScriptError);
}

TEST_F(ScriptTest, Comparisons) {
  script.script_strs[1] = "abc";
  script.script_strs[2] = "12";
  // An empty side counts as 0, and an operator that is not known, such as "=>", gives false rather
  // than an error.
  struct Case {
    std::string l, op, r;
    bool result;
  } cases[] = {{"5", "=", "5", true},    {"5", "!", "5", false},  {"6", ">", "5", true},   {"4", "<", "5", true},
               {"5", "<=", "5", true},   {"5", ">=", "6", false}, {"5", "=>", "5", false}, {"s1z", "=", "s1z", true},
               {"s2z", "=", "12", true}, {"", "=", "0", true}};
  for (const Case& c : cases) EXPECT_EQ(eval_script_condition(c.l, c.r, c.op), c.result) << c.l << c.op << c.r;
  // Against a number the string has to convert: "12" does, "abc" throws.
  EXPECT_THROW(eval_script_condition("s1z", "5", "="), ScriptError);
}

TEST_F(ScriptTest, Substitution) {
  script.script_nums[3] = 2.5;
  script.script_nums[12] = 4;
  script.script_strs[3] = "door";
  EXPECT_EQ(expand_script_token("a^3b"), "a2.5b");
  EXPECT_EQ(expand_script_token("$3"), "door");
  EXPECT_EQ(expand_script_token("^123"), "43");  // variable 12, then "3"
  EXPECT_EQ(expand_script_token("~0"), "0");
  // "~10" draws from 0 to 9, so each result is one digit; 50 draws give a stray 10 a fair chance
  // to show.
  for (int i = 0; i < 50; ++i) {
    std::string r = expand_script_token("~10");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(r[0] >= '0' && r[0] <= '9');
  }
  EXPECT_EQ(expand_script_token("~x1"), "0");  // a non-digit after "~" is dropped
  EXPECT_THROW(expand_script_token("~"), ScriptError);
  EXPECT_THROW(expand_script_token("^x"), ScriptError);
  EXPECT_THROW(expand_script_token("$"), ScriptError);
  // The exponent is written without a plus sign or leading zeros.
  EXPECT_EQ(format_script_number(1e20), "1E20");
  EXPECT_EQ(format_script_number(-0.125), "-0.125");
}

TEST_F(ScriptTest, JoinersTruthTable) {
  // A, B, C are variables 1..3 compared with 1; the block sets variable 9.
  for (int bits = 0; bits < 8; ++bits) {
    bool a = bits & 1, b = bits & 2, c = bits & 4;
    for (int form = 0; form < 2; ++form) {
      // A fresh state for each pass, or variable 9 would stay 1 from an earlier pass and hide a
      // block that did not run.
      script = ScriptState{};
      script.script_nums[1] = a, script.script_nums[2] = b, script.script_nums[3] = c;
      const char* j1 = form == 0 ? "&" : "|";
      const char* j2 = form == 0 ? "|" : "&";
      run(std::string("# p1z = 1 ") + j1 + " p2z = 1 " + j2 + " p3z = 1 ( p9z 1 )");
      // The joiners do not combine as ordinary logic would: A & B | C follows A alone, and A | B &
      // C needs both B and C. With only A true (bits 1) the first form runs its block and the
      // second does not.
      bool expect = form == 0 ? a : (b && c);
      EXPECT_EQ(var(9) == 1, expect) << "form " << form << " bits " << bits;
    }
  }
  script = ScriptState{};
  script.script_nums[1] = 0, script.script_nums[2] = 1;
  run("# p1z = 1 | p2z = 1 ( p9z 1 )");
  EXPECT_EQ(var(9), 1);
}

TEST_F(ScriptTest, BlocksAndStatements) {
  // A false condition skips only its block; the next statement runs.
  run("# p1z = 1 ( ) p2z 5");
  EXPECT_EQ(var(2), 5);
  // Skipped blocks still substitute: "~" draws a number there too, and an
  // error in a skipped token still ends the step.
  run("# p1z = 1 ( p3z ~ ) p4z 1");
  EXPECT_EQ(var(4), 0);
  // Two blanks make an empty token, which does nothing.
  run("p5z 1  p6z 2");
  EXPECT_EQ(var(5), 1);
  EXPECT_EQ(var(6), 2);
  // Inside a block the jump ends the block: "p7z 50" never runs.
  run("# 1 = 1 ( g3z p7z 50 ) :3 p8z 1");
  EXPECT_EQ(var(7), 0);
  EXPECT_EQ(var(8), 1);
}

TEST_F(ScriptTest, TerminationAndErrors) {
  run("");                         // no script: one empty token and done
  run("p1z 1 # p1z = 1 ( p2z 2");  // block never closed
  EXPECT_EQ(var(1), 1);
  EXPECT_EQ(var(2), 2);
  run("p3z 1 # p1z = 1");  // condition without "("
  EXPECT_EQ(var(3), 1);
  run(":1 p4z p4z+1 g1z p9z 1");  // a jump back taken every time
  // The endless loop is broken off inside the step and reported in last_error; run_map_script
  // itself returns normally.
  EXPECT_GT(var(4), 100);
  EXPECT_FALSE(script.last_error.empty());
  // Cleared so that the message looked for below can only come from the next script.
  script.last_error.clear();
  run("p5z 1 p6z 1+x p7z 1");  // a bad number ends the step
  // What ran before the error stays done; nothing is rolled back.
  EXPECT_EQ(var(5), 1);
  EXPECT_EQ(var(7), 0);
  EXPECT_NE(script.last_error.find("not a number"), std::string::npos);
  run("p8z 1");  // the next step runs again
  EXPECT_EQ(var(8), 1);
}

TEST_F(ScriptTest, TimersAndWayPoints) {
  set_script("# t1i = 1 ( p1z 1 )");
  run_map_script();
  EXPECT_EQ(var(1), 1);  // timer 1 reads 1 in the first frame
  set_script("# t5i = 0 ( t5g ) # t5i > 49 ( t5s )");
  // The count stays at 50 once the timer is stopped, so "t5i = 0" does not start it again in the
  // remaining frames.
  for (int f = 0; f < 60; ++f) run_map_script();
  EXPECT_FALSE(level.script_timers[5].running);
  EXPECT_EQ(level.script_timers[5].count, 50);

  level.way_point_count = 3;
  level.way_points[1] = {100, 100};
  level.way_points[2] = {105, 95};
  level.way_points[3] = {300, 100};
  world.players[1].x = 102;
  world.players[1].y = 98;
  world.players[2].x = 300;
  world.players[2].y = 110;  // not strictly within 10
  set_script("# a1p = 2 ( p2z 1 )");
  run_map_script();
  // Player 1 is 2 px from point 1 and 3 px from point 2 on each axis, so both are in reach and the
  // higher number wins.
  EXPECT_EQ(script.player_way_point[1], 2);  // the higher of two
  EXPECT_EQ(script.player_way_point[2], 0);
  EXPECT_EQ(var(2), 1);
}

TEST_F(ScriptTest, PermissionClasses) {
  // e1p stands for the commands reserved to the host, e1x and e2x for those that belong to the
  // machine playing that player.
  struct Case {
    int local_player;
    bool simulate_all;
    bool health_set, x1_set, x2_set;
  } cases[] = {
      {1, false, true, true, true},   // single game: everything
      {1, true, true, true, false},   // network host: host commands and its own player
      {2, true, false, false, true},  // network client in slot 2: its own player only
  };
  for (const Case& c : cases) {
    world = WorldState{};
    world.local_player = c.local_player;
    world.simulate_all = c.simulate_all;
    run("e1p 100 e1x 11 e2x 300");
    EXPECT_EQ(world.players[1].health == 100, c.health_set) << c.local_player;
    EXPECT_EQ(world.players[1].x == 11, c.x1_set) << c.local_player;
    EXPECT_EQ(world.players[2].x == 300, c.x2_set) << c.local_player;
  }
  // A refused command still consumes its operand: "100" is not run as a statement.
  world = WorldState{};
  world.local_player = 2;
  world.simulate_all = true;
  run("e1p p1z p2z 3");
  EXPECT_EQ(var(1), 0);
  // This is the telling check: had p1z run as a statement, it would have taken p2z as its operand
  // and variable 2 would still be 0.
  EXPECT_EQ(var(2), 3);
}

TEST_F(ScriptTest, IndexesOutsideTablesAreInert) {
  // Commands with a bad index are passed over together with their operands, without ending the
  // step.
  run("e55p 7 t0g p0z 3 d77o c0x 5");
  EXPECT_EQ(var(0), 0);
  EXPECT_EQ(eval_script_expr("e55p").kind, TScriptValue::NONE);
  EXPECT_EQ(eval_script_expr("t0i").kind, TScriptValue::NONE);
}

TEST_F(ScriptTest, DoorsMessagesAndColour) {
  level.door_count = 3;
  level.doors[3].length = 4;
  level.way_point_count = 4;
  level.way_points[4] = {50, 50};
  world.players[1].x = 50;
  world.players[1].y = 50;
  run("# a1p = 4 ( d3o )");
  EXPECT_EQ(level.doors[3].direction, 1);
  // The first script left the door opening, so it is set up anew as a closing one.
  level.doors[3] = {};
  level.doors[3].length = 4;
  level.doors[3].opening = 20;
  level.doors[3].direction = -1;  // closing: not reversed
  run("d3o");
  EXPECT_EQ(level.doors[3].direction, -1);
  // A closing door reads as state 3.
  EXPECT_EQ(eval_script_expr("d3s").i, 3);

  // A blank ends a token, so underscores stand for the blanks of a message. The last ym has no
  // operand and gives an empty line.
  run("ym Level_complete yc 255 ym");
  EXPECT_EQ(render.console_lines[1], "Level complete");
  EXPECT_EQ(render.console_lines[2], "");
  EXPECT_EQ(render.message_color, 255);
}
