/*
 * Fetches a web page into an HttpReply, either on the caller's thread or as a background task.
 * Both ways use the replacement backend if one is set and otherwise curl_get, which makes a fresh
 * curl handle per request. During the transfer curl calls write_body to collect the reply and
 * check_cancelled to learn whether to stop.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {
HttpBackend g_backend;

// Collects the reply; too_long tells a refused body from other write errors, which curl reports
// with the same code.
struct Body {
  std::string text;
  bool too_long = false;
};

// May be called many times per reply. Returning anything but n makes curl stop; a body of exactly
// HTTP_MAX_BODY bytes still passes.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  Body& b = *static_cast<Body*>(user);
  size_t n = size * count;
  if (b.text.size() + n > HTTP_MAX_BODY) {
    b.too_long = true;
    return 0;  // ends the transfer with a write error
  }
  b.text.append(data, n);
  return n;
}

// Called by curl about once a second and on every bit of progress.
int check_cancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A relaxed load is enough, as the flag guards no other data. A non-zero return makes curl abort
  // the transfer.
  const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
  return cancelled && cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The flag behind cancelled must outlive the call, since curl reads it throughout the transfer.
// Failures come back in error, with ok left false.
HttpReply curl_get(const std::string& url, const std::atomic<bool>* cancelled) {
  HttpReply r;
  init_curl_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
  if (!h) {
    r.error = "the web client could not start";
    return r;
  }
  Body body;
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  // Keeps curl from using signals for its timeouts, which would be unsafe with requests on several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, HTTP_TIMEOUT_MS);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, HTTP_TIMEOUT_MS);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (cancelled) {
    // Progress calls are off by default; without this line check_cancelled would never run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_cancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancelled);
  }
  CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  // Tested before rc, which is an error here too but would only give curl's general write message.
  if (body.too_long) {
    r.error = "the reply is longer than " + std::to_string(HTTP_MAX_BODY) + " bytes";
    return r;
  }
  // curl_easy_strerror names the failure only; the URL stays out of it.
  if (rc != CURLE_OK) {
    r.error = curl_easy_strerror(rc);
    return r;
  }
  // curl counts a 404 as a successful transfer, so the status is judged here. A redirect also ends
  // up as an error, since it is not followed.
  if (r.status < 200 || r.status > 299) {
    r.error = "HTTP status " + std::to_string(r.status);
    return r;
  }
  r.ok = true;
  r.body = std::move(body.text);
  return r;
}
}  // namespace

// A replacement backend gets only the URL, so the cancel flag has no effect on it.
HttpReply http_get(const std::string& url, const std::atomic<bool>* cancelled) {
  return g_backend ? g_backend(url) : curl_get(url, cancelled);
}

BackgroundTask<HttpReply> http_get_in_background(const std::string& url) {
  init_curl_once();  // not thread-safe: done here, on the caller's thread
  HttpReply no_thread;
  no_thread.error = "the web request could not start";
  // URL and backend are copied into the task, so the worker never reads g_backend or the caller's
  // string.
  return BackgroundTask<HttpReply>(
      [url, backend = g_backend](const std::atomic<bool>& cancelled) {
        return backend ? backend(url) : curl_get(url, &cancelled);
      },
      no_thread);
}

void http_use_backend(HttpBackend backend) { g_backend = std::move(backend); }
