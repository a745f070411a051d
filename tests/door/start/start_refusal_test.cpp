// The reasons a door refuses to start in a folder it may not write, each
// with whom the file belongs to and how to mend it; and a door server that
// can take a node says what is wrong, not that no node could be taken.
#include "door/start/start_refusal.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "door/start/node_pool.h"
#include "support/fake_connection.h"
#include "support/test_door.h"

namespace bh {
namespace {

// A folder as the door's user "bbs" meets it: each name ("" the folder)
// with its owner and whether the door may write it.
class OwnedFiles : public MemoryFileSystem {
 public:
  struct Rights {
    FileOwner owner;
    bool doorMayWrite;
  };
  std::map<std::string, Rights> rights;

  int writeError(std::string_view name) const override {
    const auto it = rights.find(std::string(name));
    return it == rights.end() || it->second.doorMayWrite ? 0 : EACCES;
  }
  std::string userName() const override { return "bbs"; }
  std::string resolve(std::string_view name) const override {
    return name.empty() ? "/door" : "/door/" + std::string(name);
  }
  std::optional<FileOwner> owner(std::string_view name) const override {
    const auto it = rights.find(std::string(name));
    return it == rights.end() ? FileOwner{"bbs", true} : it->second.owner;
  }
};

TEST(StartRefusal, SaysWhoseTheFileIsAndHowToMendIt) {
  struct Case {
    const char* what;
    std::map<std::string, OwnedFiles::Rights> rights;
    std::string problem;
  } cases[] = {
      {"a folder of root's, read-only", {{"", {{"root", false}, false}}},
       "The door cannot make files in its folder /door as user bbs: Permission denied. It belongs to root: give "
       "it to the door's user (chown bbs: /door; chmod u+w /door)."},
      {"a score file of root's", {{"BHScores.dat", {{"root", true}, false}}},
       "The door cannot write /door/BHScores.dat as user bbs: Permission denied. It belongs to root: give it to "
       "the door's user (chown bbs: /door/BHScores.dat)."},
      {"the door's own Hall, read-only", {{"HofK.dat", {{"bbs", false}, false}}},
       "The door cannot write /door/HofK.dat as user bbs: Permission denied. It is bbs's own, without write "
       "access: chmod u+w /door/HofK.dat."},
      {"all writable", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoor d;
    OwnedFiles files;
    files.rights = c.rights;
    files.put("BHScores.dat", "");
    files.put("HofK.dat", "");
    d.ctx.platform.files = &files;
    d.ctx.start.sharedFiles = {"BHScores.dat", "HofK.dat"};
    EXPECT_EQ(doorFolderProblem(d.ctx.files(), d.ctx.start.sharedFiles), c.problem);
  }
}

TEST(StartRefusal, AServerThatTakesANodeDoesNotSayNoneCouldBe) {
  TestDoor d;
  OwnedFiles files;
  files.rights = {{"BHScores.dat", {{"root", true}, false}}};
  files.put("BHScores.dat", "");
  d.ctx.platform.files = &files;
  d.ctx.start.sharedFiles = {"BHScores.dat"};
  EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { startFromPool(ctx.starting); }), 0);
  EXPECT_EQ(d.ctx.args, std::vector<std::string>{"1"});
  EXPECT_EQ(d.log.files["BHOLT.LOG"].find("No node could be taken"), std::string::npos) << d.log.files["BHOLT.LOG"];
}

// The caller's screen tells the one who reads it the reason only where he is
// the sysop, logged in on the terminal that is the caller's standard I/O;
// a caller of a BBS reads the one plain line.
TEST(StartRefusal, TheReasonReachesTheCallersScreenOnlyWhenTheSysopReadsIt) {
  class LoginView : public TestView {
   public:
    bool callerOnLoginTerminal() override { return login; }
    bool login = false;
  };
  for (const bool login : {false, true}) {
    SCOPED_TRACE(login ? "the sysop's login terminal" : "a caller's terminal");
    TestDoor d;
    LoginView view;
    view.login = login;
    FakeConnection caller;
    d.ctx.platform.view = &view;
    d.ctx.platform.connection = &caller;
    EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { refuseStart(ctx.starting, "The door cannot write BHScores.dat.", true); }),
              1);
    const std::string told = std::string(cannotStartLine) + "\r\n";
    EXPECT_EQ(caller.sent, login ? told + "The door cannot write BHScores.dat.\r\n" : told);
  }
}

}  // namespace
}  // namespace bh
