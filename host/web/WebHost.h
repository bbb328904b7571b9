// The browser page's host: content in /assets/ (the page downloads it there in packs, and
// answers whether a group of it is in yet),
// the writable folder /persistent/ (kept in IndexedDB by the page), Web Audio, and the host
// bridge (ads and promotions are log lines; the share sheet is a download).
#pragma once

// The host, installed before the game loads; its bridge, installed after.
void installWebHost();
void installWebBridge();
