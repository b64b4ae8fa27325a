/*
 * Registers the per-frame helper component and finds the test assets beside this source file.
 */
#include "RunFixture.h"

LS_REGISTER_COMPONENT(DuringFrame, ls::Behaviour)
void DuringFrame::reflect(ls::TypeBuilder<DuringFrame>&) {}

std::string runTestAssets() {
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/data";
}
