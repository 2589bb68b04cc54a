#pragma once
// A message box in a bench: no hand is there to answer it, so it is noted
// (a bench that sees one fails its benchmark) and answered OK.
#include "platform/MessageBox.h"

#include <string>

namespace bench {

class NotedBoxes : public plat::MessageBoxService {
public:
    int Show(const std::string& text, const std::string&, unsigned) override {
        shown = text;
        return plat::IDOK;
    }
    std::string shown;
};

} // namespace bench
