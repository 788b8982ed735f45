#pragma once
// A blocking HTTP GET that returns the reply body as text: what the lobby
// needs of a web client. The real backend is libcurl; tests may put a
// function of their own in its place.
#include <cstddef>
#include <functional>
#include <string>

struct HttpReply {
  bool ok = false;    // a 2xx reply whose body arrived whole
  long status = 0;    // the HTTP status, 0 when none came
  std::string body;   // the reply body (empty unless ok)
  std::string error;  // why not ok; never holds the URL, which may carry a secret
};

// Bodies longer than this are refused, not cut.
constexpr size_t HTTP_MAX_BODY = 256 * 1024;
// The whole request, connection included, gives up after this.
constexpr long HTTP_TIMEOUT_MS = 5000;

// One GET of an "http://" URL; no redirects are followed and no proxy is used.
HttpReply http_get(const std::string& url);

// The backend: empty for libcurl, or a function that answers in its place.
using HttpBackend = std::function<HttpReply(const std::string& url)>;
void http_use_backend(HttpBackend backend);
