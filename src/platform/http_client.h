#pragma once
// An HTTP GET that returns the reply body as text: what the lobby needs of a
// web client, blocking or on the background worker. The real backend is
// libcurl; tests may put a function of their own in its place.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/background_task.h"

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
// A raised cancel flag ends the transfer early (as a failure).
HttpReply http_get(const std::string& url, const std::atomic<bool>* cancelled = nullptr);
// The same GET on the background worker; the host name is resolved there too.
BackgroundTask<HttpReply> http_get_in_background(const std::string& url);

// The backend: empty for libcurl, or a function that answers in its place.
// A GET in the background keeps the backend set when it started; it is called
// on the request's thread, so it must not refer to anything that may go away.
using HttpBackend = std::function<HttpReply(const std::string& url)>;
void http_use_backend(HttpBackend backend);
