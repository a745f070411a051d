// Pages given back after a web caller's handshake: the library's code runs
// again unchanged, and what the program wrote to its own data stays.
#include <gtest/gtest.h>

#include <nettle/nettle-meta.h>

#include "platform/posix/library_pages.h"
#include "platform/links/websocket_codec.h"

namespace bh {
namespace {

// Changed at run time: dropped with the read-only pages, it would come back
// as its initial value.
int writtenAtRunTime = 1;

TEST(LibraryPages, GivenBackTheyComeBackUnchanged) {
  writtenAtRunTime = 2;
  // The RFC 6455 example, before and after each object's pages go.
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==", accept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
  ASSERT_EQ(webSocketAccept(key), accept);
  const void* objects[] = {reinterpret_cast<const void*>(nettle_sha1.digest), &writtenAtRunTime};
  for (const void* object : objects) {
    releaseLibraryPages(object);
    EXPECT_EQ(webSocketAccept(key), accept);
    EXPECT_EQ(writtenAtRunTime, 2);
  }
}

}  // namespace
}  // namespace bh
