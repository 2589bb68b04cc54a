#pragma once
#include <cstdint>
#include <optional>

class cmcCellCapsule;

// The program's help file (named by the help file key of the profile of the
// request's host, beside the program) is named for the length of one request: a context number shows that
// topic, none the file's contents. A box says where the file was looked for when it is not there, and where
// it is when nothing could show it.
void ShowProgramHelp(const cmcCellCapsule& request, std::optional<int32_t> context);
