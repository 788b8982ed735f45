// The GET, blocking and in the background, against a server of the test's own on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "http_server.h"
#include "platform/http_client.h"

// Compares what http_get and http_get_in_background return with what a local server was told to
// send. In the table a reply is ok when the status is 200 and the body fits HTTP_MAX_BODY; the
// rest come back with an empty body and a filled error. One test puts a function in place of the
// network, and the last one gives up a background request and times the one after it.
TEST(HttpClient, RepliesBySizeAndStatus) {
  TestHttpServer server;
  ASSERT_TRUE(server.running());
  // The explicit length of 7 keeps the zero byte and what follows it; without it the string would
  // end after "a".
  std::string binary("a\0b\r\n|\xFF", 7);
  server.answer("/body", binary);
  server.answer("/empty", "", 200);
  server.answer("/limit", std::string(HTTP_MAX_BODY, 'x'));
  server.answer("/over", std::string(HTTP_MAX_BODY + 1, 'x'));
  server.answer("/moved", "elsewhere", 302);
  server.answer("/broken", "oops", 500);
  struct Case {
    const char* path;
    bool ok;
    long status;
    size_t body_size;
  } cases[] = {
      {"/body", true, 200, binary.size()},
      {"/empty", true, 200, 0},
      {"/limit", true, 200, HTTP_MAX_BODY},
      {"/over", false, 200, 0},
      {"/moved", false, 302, 0},
      {"/broken", false, 500, 0},
      {"/unknown", false, 404, 0},
  };
  const std::string base = "http://" + server.address();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The server matches the path up to "?", so the query changes no reply. It is there to show
    // that an error text does not repeat it.
    HttpReply r = http_get(base + c.path + "?secret|query");
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body.size(), c.body_size);
    EXPECT_EQ(r.ok, r.error.empty());
    EXPECT_EQ(r.error.find("secret"), std::string::npos);
  }
  EXPECT_EQ(http_get(base + "/body").body, binary);
  // Only the redirect's own request was made.
  EXPECT_EQ(server.targets().size(), std::size(cases) + 1);
}

TEST(HttpClient, OnlyPlainHttpAndNoServerIsAFailure) {
  std::string gone;
  {
    TestHttpServer server;
    gone = server.address();
  }
  HttpReply r = http_get("http://" + gone + "/x");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "not a url"})
    EXPECT_FALSE(http_get(url).ok) << url;
}

TEST(HttpClient, ABackendAnswersInPlaceOfTheNetwork) {
  std::vector<std::string> asked;
  http_use_backend([&](const std::string& url) {
    asked.push_back(url);
    HttpReply r;
    r.ok = true;
    r.status = 200;
    r.body = "1";
    return r;
  });
  HttpReply r = http_get("http://nowhere.invalid/server/players.php");
  // The backend holds asked by reference, so it is taken out before the test ends.
  http_use_backend(nullptr);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body, "1");
  EXPECT_EQ(asked, std::vector<std::string>{"http://nowhere.invalid/server/players.php"});
}

TEST(HttpClient, AnAbandonedRequestStopsSoAndTheNextGoesThrough) {
  using namespace std::chrono;
  TestHttpServer silent, working;
  ASSERT_TRUE(silent.running() && working.running());
  silent.never_answer("/x");
  working.answer("/y", "ok");
  BackgroundTask<HttpReply> stalled = http_get_in_background("http://" + silent.address() + "/x");
  // Waits up to 5 seconds (500 times 10 ms) for the request to arrive, so that the one abandoned
  // is really in progress.
  for (int i = 0; i < 500 && silent.targets().empty(); ++i) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(silent.targets().size(), 1u);  // under way on the worker
  stalled.abandon();
  const auto start = steady_clock::now();
  BackgroundTask<HttpReply> next = http_get_in_background("http://" + working.address() + "/y");
  std::optional<HttpReply> r;
  while (!(r = next.poll()) && steady_clock::now() - start < seconds(10)) std::this_thread::sleep_for(milliseconds(5));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->body, "ok");
  // Well inside the time limit the abandoned one would otherwise have run to.
  EXPECT_LT(steady_clock::now() - start, milliseconds(HTTP_TIMEOUT_MS / 2));
}
