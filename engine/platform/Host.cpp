#include "engine/platform/Host.h"

namespace eng {
namespace {
Host* g_host = nullptr;
}

Host::~Host() {
    // Another host may have been installed since, and destroying an older one must not disconnect
    // it.
    if (g_host == this) g_host = nullptr;
}

void keepHost(Host& host) { g_host = &host; }

Host* currentHost() { return g_host; }

void notifyStorageCommitted() {
    if (g_host) g_host->storageCommitted();
}

bool contentReady(const std::string& group, bool needed) { return g_host ? g_host->contentReady(group, needed) : true; }

}  // namespace eng
