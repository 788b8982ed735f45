#pragma once
// A typed host name turned into a dotted IPv4 address on the background
// worker, so that a slow name service never stalls the frame.
#include <functional>
#include <string>

#include "platform/background_task.h"

// The address as dotted text, or empty when the name does not resolve.
// Dotted text is taken as it is.
BackgroundTask<std::string> resolve_in_background(const std::string& host);

// The resolver: empty for the system's, or a function that answers in its
// place (tests). It is called on the worker: capture by value.
using LookupBackend = std::function<std::string(const std::string& host)>;
void lookup_use_backend(LookupBackend backend);
