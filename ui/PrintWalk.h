#pragma once
#include <cstdint>

// Where the main window's print job is, for the sheets it builds: the
// repeater-site sheet prints extra lines while a job runs and takes its site
// and header from the walk over the sites. The job hands its walk to each
// sheet it builds; a sheet given none is on the screen.
struct PrintWalk {
    bool active = false;
    // The job is walking the repeater sites after the LTR bank sheet.
    bool sitePass = false;
    int32_t site = 0;
};
