#pragma once
#include <string>

// The local path a "file://[host]/path" URI names, its %XX escapes decoded and the host part
// dropped; empty for other URIs.
std::string FilePathOfUri(const std::string& uri);
