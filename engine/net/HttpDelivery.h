// What every HTTP transport (libcurl on the desktop and Android, fetch in the browser) shares:
// the trace of a request handed over, and the delivery of its response on the main thread.
#pragma once
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace eng::http_detail {

// The `http` trace event of a request handed to the client.
void traceRequest(const HttpRequest* request);
// On the main thread: traces `http_response`, builds the response, runs the request's callback
// and lets go of its target.
void deliverResponse(HttpRequest* request, const std::string& tag, bool ok, long code, std::vector<char> body,
                     const std::string& error);

}  // namespace eng::http_detail
