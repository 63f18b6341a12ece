// Writing a file without ever destroying the one it replaces: the content
// goes to a new temporary file in the target's folder, which is renamed over
// the target only when everything was written.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace Vedur {

// Creates a fresh temporary file next to target (exclusive creation, so an
// existing file or link is never opened), hands its stream to write and,
// when write returns true and the stream was flushed and closed without
// error, renames it to target. On any failure the temporary file is removed,
// an existing target stays as it was, and the result is false.
bool writeFileReplacing(const std::string& target, const std::function<bool(std::FILE*)>& write);

}  // namespace Vedur
