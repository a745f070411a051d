#include "platform/monitor_pipe_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace bh {
namespace {

// One folder written in the ways Windows takes as the same gives one name.
TEST(MonitorPipeName, OneFolderHowEverWrittenGivesOneName) {
  const std::string name = monitorPipeName("C:\\doors\\bholt", 1);
  for (const char* same : {"C:\\doors\\bholt", "c:\\DOORS\\Bholt", "C:/doors/bholt", "C:\\doors\\bholt\\",
                           "c:/doors/bholt//"})
    EXPECT_EQ(monitorPipeName(same, 1), name) << same;
}

// Two installs, or two nodes of one, never meet.
TEST(MonitorPipeName, AnotherFolderOrNodeGivesAnotherName) {
  const std::string name = monitorPipeName("C:\\doors\\bholt", 1);
  for (const char* other : {"C:\\doors\\bholt2", "D:\\doors\\bholt", "C:\\doors", "C:\\doors\\bholt\\1"})
    EXPECT_NE(monitorPipeName(other, 1), name) << other;
  EXPECT_NE(monitorPipeName("C:\\doors\\bholt", 2), name);
  EXPECT_NE(monitorPipeName("C:\\doors\\bholt", 11), monitorPipeName("C:\\doors\\bholt", 1));
}

// In the pipes' namespace, with the digest and the node readable in it.
TEST(MonitorPipeName, IsAPipeNameEndingInTheNode) {
  const std::string name = monitorPipeName("C:\\doors\\bholt", 255);
  const std::string prefix = "\\\\.\\pipe\\brambleholt-";
  ASSERT_TRUE(name.starts_with(prefix)) << name;
  ASSERT_EQ(name.size(), prefix.size() + 16 + 4) << name;
  for (std::size_t i = prefix.size(); i < prefix.size() + 16; ++i)
    EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(name[i])) && !std::isupper(static_cast<unsigned char>(name[i])))
        << name;
  EXPECT_EQ(name.substr(prefix.size() + 16), "-255");
}

}  // namespace
}  // namespace bh
