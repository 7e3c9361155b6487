#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace zelk {
namespace {

using test::LocalHttpServer;

HttpFormPost PostTo(int port) {
  HttpFormPost p;
  p.host = "127.0.0.1";
  p.port = port;
  p.path = "/zelk/updates.php";
  p.fields = {{"sft", "ZL6"}, {"ver", "6.0 & more=1"}};
  p.connectTimeoutMs = 1000;
  p.timeoutMs = 3000;
  return p;
}

long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

TEST(HttpClient, PostsFormFieldsAndReturnsTheBody) {
  LocalHttpServer server;
  server.SetReply(200, "Version 6.1 is out");
  auto reply = HttpPostForm(PostTo(server.Port()));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "Version 6.1 is out");
  EXPECT_FALSE(reply->truncated);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/zelk/updates.php");
  EXPECT_NE(requests[0].headers.find("application/x-www-form-urlencoded"), std::string::npos);
  // Values are form-encoded, so they cannot add fields of their own.
  EXPECT_EQ(requests[0].body, "sft=ZL6&ver=6.0%20%26%20more%3D1");
}

TEST(HttpClient, FailuresAndLimits) {
  LocalHttpServer server;
  server.SetReply(404, "not here");
  EXPECT_FALSE(HttpPostForm(PostTo(server.Port())));
  server.SetReply(302, "");
  EXPECT_FALSE(HttpPostForm(PostTo(server.Port())));

  server.SetReply(200, std::string(100000, 'x'));
  HttpFormPost capped = PostTo(server.Port());
  capped.maxBody = 100;
  auto reply = HttpPostForm(capped);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, std::string(100, 'x'));
  EXPECT_TRUE(reply->truncated);

  // Text that is not a plain host name never reaches a request.
  for (const char* host : {"", "127.0.0.1/evil?", "user@127.0.0.1", "a b", "-x", "127.0.0.1:99", "[::1"}) {
    HttpFormPost p = PostTo(server.Port());
    p.host = host;
    EXPECT_FALSE(HttpPostForm(p)) << host;
    EXPECT_FALSE(IsPlainHostName(host)) << host;
  }
  for (const char* host : {"updates.example.com", "127.0.0.1", "[::1]", "my-server"})
    EXPECT_TRUE(IsPlainHostName(host)) << host;
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpClient, ProbeConnectsOrGivesUpInTime) {
  LocalHttpServer server;
  EXPECT_TRUE(TcpProbe("127.0.0.1", server.Port(), 1000));
  EXPECT_TRUE(server.Requests().empty());  // a probe sends nothing

  // A listener that never completes the connection: the probe gives up
  // after its time-out instead of waiting for the system's.
  test::SaturatedListener dead;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(TcpProbe("127.0.0.1", dead.Port(), 200));
  EXPECT_LT(ElapsedMs(start), 3000);
  EXPECT_FALSE(TcpProbe("127.0.0.1", 0, 200));
}

TEST(HttpClient, SilentServerTimesOut) {
  LocalHttpServer server(LocalHttpServer::Mode::Silent);
  HttpFormPost p = PostTo(server.Port());
  p.timeoutMs = 300;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(HttpPostForm(p));
  EXPECT_LT(ElapsedMs(start), 3000);
}

TEST(HttpClient, TheCallerWaitsInStepsAndMayStop) {
  // A server that never answers and a connection that never completes: the
  // caller's wait function is asked again and again, and answering false
  // ends the call at once, long before its time-outs.
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  test::SaturatedListener dead;
  for (const bool probe : {false, true}) {
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    const NetWait wait = [&] { return ++asked < 10; };
    bool answered = false;
    if (probe) {
      answered = TcpProbe("127.0.0.1", dead.Port(), 20000, wait);
    } else {
      HttpFormPost p = PostTo(silent.Port());
      p.timeoutMs = 20000;
      p.wait = wait;
      answered = HttpPostForm(p).has_value();
    }
    EXPECT_FALSE(answered);
    EXPECT_EQ(asked, 10) << probe;
    EXPECT_LT(ElapsedMs(start), 3000) << probe;
  }
  // Going on, the result is as without a wait function.
  LocalHttpServer server;
  server.SetReply(200, "6.2");
  HttpFormPost p = PostTo(server.Port());
  int asked = 0;
  p.wait = [&] { return ++asked > 0; };
  auto reply = HttpPostForm(p);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "6.2");
  EXPECT_TRUE(TcpProbe("127.0.0.1", server.Port(), 1000, p.wait));
}

}  // namespace
}  // namespace zelk
