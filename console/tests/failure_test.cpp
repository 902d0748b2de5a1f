// Out-of-range arguments end the program with error 5 and a report naming the operation.
#include <functional>
#include <string>

#include "console/forwarding_host.h"
#include "console/sound.h"
#include "console_fixture.h"

namespace console::testing {
namespace {

// One call that has to fail: `call` becomes the whole body of a program, and `operation` is the
// name its error result must carry.
struct BadCall {
  const char* operation;
  std::function<void()> call;
};

TEST(Failure, IllegalArgumentsEndTheProgramWithError5) {
  // Many rows sit one step past a limit: row 26 of 25, column 81 of 80, colour 32 where 31 is the
  // last, 25 picture positions where 24 are allowed.
  const BadCall cases[] = {
      {"locate", [] { locate(0, 1); }},
      {"locate", [] { locate(26, 1); }},
      {"locate", [] { locate(1, 0); }},
      {"locate", [] { locate(1, 81); }},
      {"locate", [] { locate({}, {}, 2); }},
      {"locate",
       [] {
         // Narrowing to 40 columns is itself legal, and column 41 would fit an 80-column screen,
         // so the error shows that the check follows the current width.
         set_text_width(40);
         locate(1, 41);
       }},
      {"set_colour", [] { set_colour(32, 0); }},
      {"set_colour", [] { set_colour(-1, 0); }},
      {"set_colour", [] { set_colour(7, 16); }},
      {"set_colour", [] { set_colour(7, 0, 16); }},
      {"set_text_width", [] { set_text_width(60); }},
      {"print_using", [] { print_using("no field", 1.0F); }},
      {"print_using", [] { print_using("", 1.0F); }},
      {"print_using", [] { print_using(std::string(25, '#'), 1.0F); }},
      {"print_using", [] { print_using("$$" + std::string(20, '#') + ".##", 1.0F); }},
      {"read_cell",
       [] {
         set_text_width(40);
         (void)read_cell(1, 41);
       }},
      {"write_screen_byte",
       [] {
         // At 40 columns the screen takes 25 x 40 x 2 = 2000 bytes, a character and an attribute
         // for each cell, so offset 2000 is the first beyond it. At 80 columns that offset is
         // 4000.
         set_text_width(40);
         write_screen_byte(2000, 1);
       }},
      {"print_number", [] { print_number(40000); }},
      {"write_cell", [] { write_cell(26, 1, 65); }},
      {"write_cell", [] { write_cell(1, 1, 256); }},
      {"write_cell_attribute", [] { write_cell_attribute(1, 81, 7); }},
      {"write_cell_attribute", [] { write_cell_attribute(1, 1, -1); }},
      {"read_cell", [] { (void)read_cell(0, 1); }},
      {"read_cell", [] { (void)read_cell(25, 81); }},
      {"write_screen_byte", [] { write_screen_byte(4000, 1); }},
      {"read_screen_byte", [] { (void)read_screen_byte(-1); }},
      {"on_function_key", [] { on_function_key(11, [] {}); }},
      {"enable_function_key", [] { enable_function_key(0); }},
      {"disable_function_key", [] { disable_function_key(11); }},
      {"code_of_char", [] { (void)code_of_char(""); }},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.operation);
    // A new host for each row keeps the screen and the shut-down flag checked below free of traces
    // from an earlier row.
    HeadlessHost host;
    bool went_on = false;
    const RunResult result = run_body(host, [&] {
      c.call();
      // Reached if the call returns, so a flag still false proves that the error cut the body
      // short.
      went_on = true;
    });
    EXPECT_FALSE(went_on);
    EXPECT_TRUE(rows_are(host.screen(), 1, {""}));  // nothing was printed before the report
    EXPECT_EQ(result.outcome, RunOutcome::error);
    EXPECT_EQ(result.error_number, 5);
    EXPECT_EQ(result.error_operation, c.operation);
    EXPECT_NE(result.exit_status, 0);
    EXPECT_TRUE(host.was_shut_down());
    EXPECT_EQ(error_report(ProgramInfo{"demo"}, result),
              std::string("demo: error 5 (illegal argument) in ") + c.operation);
  }
}

TEST(Failure, EndProgramIsASuccessAndKeepsTheScreen) {
  HeadlessHost host;
  // Without a scripted key, wait_key would idle until the host stopped the program, and the
  // outcome would be stopped, not ended.
  host.type("k");
  const RunResult result = run_body(host, [] {
    locate(25, 1);
    (void)wait_key();  // the host last saw the cursor here
    // The text goes on row 1 and its newline moves the cursor to row 2, column 1; the host must
    // report that position, not row 25.
    locate(1, 1);
    print_text("last words", End::newline);
    end_program();
  });
  // The host is shown the final cursor too, so the shell's prompt comes below the last words.
  EXPECT_EQ(host.cursor(), (CursorView{2, 1, false}));
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(error_report(ProgramInfo{"demo"}, result), "");
  EXPECT_TRUE(rows_are(host.screen(), 1, {"last words"}));
}

// Before it shuts down, the host hears of an end that was not end_program (an error report to
// come, a stop), so that it can put the report or the shell's prompt on a line of its own.
TEST(Failure, TheHostHearsOfAnAbnormalEndBeforeItShutsDown) {
  class Watch final : public ForwardingHost {
   public:
    using ForwardingHost::ForwardingHost;
    std::string calls;
    void ending_abnormally() override { calls += "abnormal, "; }
    void shut_down(const Screen& final_screen) override {
      calls += "shut down";
      ForwardingHost::shut_down(final_screen);
    }
  };
  struct Case {
    const char* name;
    std::function<void()> body;
    const char* calls;
  };
  // Kept outside the body because a restart runs the body again from its start: the first run
  // restarts, the second ends.
  int runs = 0;
  const Case cases[] = {
      {"end_program", [] { end_program(); }, "shut down"},
      {"the entry returns", [] {}, "shut down"},
      {"restart, then end_program",
       [&runs] {
         if (++runs == 1) restart_program();
         end_program();
       },
       "shut down"},
      {"error report", [] { locate(0, 1); }, "abnormal, shut down"},
      {"Ctrl+C", [] { (void)wait_key(); }, "abnormal, shut down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost inner;
    // Every row gets the interrupt, but the last is the one whose body waits for a key; the others
    // are over before it counts.
    inner.interrupt();
    Watch host(inner);
    (void)run_program(host, ProgramInfo{"demo"}, c.body);
    // An exact match fixes the order and the number of calls: a restart, for example, must not add
    // a second shut-down.
    EXPECT_EQ(host.calls, c.calls);
  }
}

}  // namespace
}  // namespace console::testing
