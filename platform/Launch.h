#pragma once
#include <string>
#include <vector>

namespace plat {

// Starts a program apart from this one, as a desktop's launcher does: it runs
// on in a session of its own when this program ends, and nothing waits for it.
// A launcher that finds nothing to start (xdg-open or sensible-browser without
// a browser) ends at once with an error; so the start is watched for up to
// failWithinMs, and counts as failed when the program could not be run or
// ended with a non-zero status in that time. A program still running then, or
// one that ended well, was started.
bool LaunchDetached(const std::string& program, const std::vector<std::string>& arguments, int failWithinMs);

} // namespace plat
